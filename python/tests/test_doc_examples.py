"""The Python examples of docs/python.md, run as a reader runs them from the top of the
source tree (`work` holding the steam table and the sample library): each ```python block
runs as a script, prints what the ```text block after it shows, and the lap study draws a
picture of the size of docs/python_lap.png."""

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


def examples():
    """(line, code, shown output or None) of each python block."""
    with open(DOCUMENT, encoding="utf-8") as file:
        text = file.read()
    blocks = [(text.count("\n", 0, m.start()) + 1, m.group(1), m.group(2)) for m in FENCE.finditer(text)]
    found = []
    for i, (line, language, body) in enumerate(blocks):
        if language != "python":
            continue
        after = blocks[i + 1] if i + 1 < len(blocks) else None
        found.append((line, body, after[2] if after and after[1] == "text" else None))
    return found


EXAMPLES = examples()


def test_the_document_has_its_examples():
    assert len(EXAMPLES) >= 2 and all(shown for _, _, shown in EXAMPLES)


@pytest.mark.parametrize("line, code, shown", EXAMPLES, ids=[f"line_{line}" for line, _, _ in EXAMPLES])
def test_an_example_prints_what_the_document_shows(tmp_path, line, code, shown):
    os.makedirs(tmp_path / "work")
    os.makedirs(tmp_path / "docs")
    shutil.copy(os.path.join(SOURCE, "data", "BINPSTM.BIN"), tmp_path / "work" / "BINPSTM.BIN")
    shutil.copy(os.path.join(SOURCE, "data", "sample_eng_cyl.dat"), tmp_path / "work" / "eng_cyl.dat")
    script = tmp_path / "example.py"
    script.write_text(code, encoding="utf-8")
    done = subprocess.run([sys.executable, str(script)], cwd=tmp_path, capture_output=True, text=True,
                          env={**os.environ, "MPLBACKEND": "Agg", "PYTHONPATH": PACKAGE_PATH})
    assert done.returncode == 0, done.stderr
    assert done.stdout == shown
    for picture in re.findall(r'savefig\("([^"]+)"', code):
        import matplotlib.image

        drawn = matplotlib.image.imread(str(tmp_path / picture))
        assert drawn.shape == matplotlib.image.imread(os.path.join(SOURCE, picture)).shape
