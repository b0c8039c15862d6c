"""What the module's tests share: the renderer they hold the module against,
the shipped examples, and a scratch working directory per test."""

import os
import shutil
import subprocess

import pytest

RENDERER = os.environ.get("QUADRIVUE_RENDER_BINARY", "")
EXAMPLES = os.environ.get("QUADRIVUE_EXAMPLES_DIR", "")


@pytest.fixture
def scratch(tmp_path, monkeypatch):
    """A working directory of the test's own, holding copies of the examples."""
    for name in os.listdir(EXAMPLES):
        if name.endswith(".txt"):
            shutil.copy(os.path.join(EXAMPLES, name), tmp_path / name)
    monkeypatch.chdir(tmp_path)
    return tmp_path


def run_renderer(args, cwd):
    """quadrivue-render run as a user runs it, to its end."""
    if not RENDERER:
        pytest.skip("QUADRIVUE_RENDER_BINARY names no renderer")
    return subprocess.run([RENDERER] + args, cwd=cwd, capture_output=True, check=False)
