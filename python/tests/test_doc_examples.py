"""The Python examples of docs/python.md, run as a reader runs them from the top of the
source tree (`work` holding the steam table and the sample library): each ```python block
that the document follows with a ```text block is a script that prints that text (the lap
study draws a picture of the size of docs/python_lap.png); the others, the reference's
fragments, run in order as one session."""

import os
import re
import shutil
import subprocess
import sys

import pytest
import steamcard

# The folder that holds the package under test, for the examples' own processes.
PACKAGE_PATH = os.path.dirname(os.path.dirname(os.path.abspath(steamcard.__file__)))

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DOCUMENT = os.path.join(SOURCE, "docs", "python.md")
FENCE = re.compile(r"^```(\w*)\n(.*?)^```\n", re.MULTILINE | re.DOTALL)


def blocks():
    """(line, language, text) of each fenced block of the document."""
    with open(DOCUMENT, encoding="utf-8") as file:
        text = file.read()
    return [(text.count("\n", 0, m.start()) + 1, m.group(1), m.group(2)) for m in FENCE.finditer(text)]


def python_blocks():
    """(line, code, shown) of each python block: `shown` is the text block after it, the
    output of a script, or None for a fragment of the reference, which runs in order with
    the other fragments as one session."""
    found = blocks()
    return [(line, body, found[i + 1][2] if i + 1 < len(found) and found[i + 1][1] == "text" else None)
            for i, (line, language, body) in enumerate(found) if language == "python"]


SCRIPTS = [block for block in python_blocks() if block[2] is not None]
FRAGMENTS = [block for block in python_blocks() if block[2] is None]


@pytest.fixture
def top(tmp_path):
    """A top folder as the source tree's for the examples: work/ with the steam table and
    the sample library, and docs/."""
    os.makedirs(tmp_path / "work")
    os.makedirs(tmp_path / "docs")
    shutil.copy(os.path.join(SOURCE, "data", "BINPSTM.BIN"), tmp_path / "work" / "BINPSTM.BIN")
    shutil.copy(os.path.join(SOURCE, "data", "sample_eng_cyl.dat"), tmp_path / "work" / "eng_cyl.dat")
    return tmp_path


def run_script(top, code):
    script = top / "example.py"
    script.write_text(code, encoding="utf-8")
    done = subprocess.run([sys.executable, str(script)], cwd=top, capture_output=True, text=True,
                          env={**os.environ, "MPLBACKEND": "Agg", "PYTHONPATH": PACKAGE_PATH})
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_the_document_has_its_examples():
    assert len(SCRIPTS) >= 2 and FRAGMENTS


@pytest.mark.parametrize("line, code, shown", SCRIPTS, ids=[f"line_{line}" for line, _, _ in SCRIPTS])
def test_a_script_prints_what_the_document_shows(top, line, code, shown):
    assert run_script(top, code) == shown
    for picture in re.findall(r'savefig\("([^"]+)"', code):
        import matplotlib.image

        drawn = matplotlib.image.imread(str(top / picture))
        assert drawn.shape == matplotlib.image.imread(os.path.join(SOURCE, picture)).shape


def test_the_reference_runs_in_order_as_one_session(top):
    run_script(top, "\n".join(code for _, code, _ in FRAGMENTS))
