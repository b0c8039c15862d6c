"""The example notebook run through a kernel, as a user's notebook runs, in
the examples directory: its cells must run and show what they say."""

import os

import nbclient
import nbformat

from conftest import EXAMPLES


def outputs_of(cell, kind):
    return [o for o in cell.get("outputs", []) if o["output_type"] == kind]


def test_the_sweep_runs_and_shows_the_view(scratch):
    notebook = nbformat.read(os.path.join(EXAMPLES, "parameter_sweep.ipynb"), as_version=4)
    nbclient.NotebookClient(notebook, timeout=120, kernel_name="python3",
                            resources={"metadata": {"path": str(scratch)}}).execute()
    code = [c for c in notebook.cells if c.cell_type == "code"]
    assert all(not outputs_of(c, "error") for c in code)

    table = "".join(o["text"] for o in outputs_of(code[1], "stream")).splitlines()
    assert len(table) == 6 and table[0].startswith("step  0: x from ")
    assert "".join(o["text"] for o in outputs_of(code[2], "stream")) == "True 24.0\n"

    shown = outputs_of(code[3], "execute_result")[0]["data"]
    assert shown["image/svg+xml"].lstrip().startswith("<?xml")

    report = "".join(o["text"] for o in outputs_of(code[4], "stream"))
    assert report.startswith("Projection Vector (x,y,z,q) ")
    assert report.endswith("==============================\n")
