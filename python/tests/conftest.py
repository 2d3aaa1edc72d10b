"""The module under test and the command line it is compared with, both of one build:
PYTHONPATH holds the build's python folder, STEAMCARD_CLI names its steamcard-cli."""

import csv
import io
import json
import os
import shutil
import subprocess

import pytest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def cli_path():
    path = os.environ.get("STEAMCARD_CLI")
    if not path:
        pytest.fail("STEAMCARD_CLI must name the steamcard-cli of the build under test")
    return path


def cli(*args, check=True):
    """steamcard-cli with `args`: (exit code, standard output, standard error)."""
    done = subprocess.run([cli_path(), *args], capture_output=True, text=True,
                          env={**os.environ, "STEAMCARD_UNITS": "", "LC_ALL": "C.UTF-8"})
    if check and done.returncode != 0:
        raise AssertionError(f"steamcard-cli {' '.join(args)} failed: {done.stderr}")
    return done.returncode, done.stdout, done.stderr


def cli_json(*args):
    code, out, _ = cli(*args, "--json", check=False)
    return code, json.loads(out)


def cli_csv(*args):
    """The rows of the CSV that a map command writes with --csv -."""
    _, out, _ = cli(*args, "--csv", "-")
    return list(csv.reader(io.StringIO(out, newline="")))


@pytest.fixture(scope="session")
def work(tmp_path_factory):
    """A working folder with the sample library, its steam table and the variants the
    calculation refuses or abandons, made by the command line."""
    folder = tmp_path_factory.mktemp("work")
    shutil.copy(os.path.join(SOURCE, "data", "sample_eng_cyl.dat"), folder / "eng_cyl.dat")
    shutil.copy(os.path.join(SOURCE, "data", "BINPSTM.BIN"), folder / "BINPSTM.BIN")
    for base, name, setting in [("LMS Black Five 4-6-0", "No lap", "lap_in=0"),
                                ("Mill engine 14x28 slide valve", "Vacuum", "po_psig=-14.65,pex_psig=-14.69")]:
        cli("derive", "-d", str(folder), "-e", base, "-n", name, "--set", setting)
    return str(folder)


@pytest.fixture(scope="session")
def library(work):
    import steamcard
    return steamcard.Library(work)
