"""quadrivue-render's --describe against the module's own description of
the same view: the same words of the last frame, then what the last key or
drag changed, in a file written whole."""

import pytest

import quadrivue
from conftest import run_renderer

CASES = [
    ("tovTrans1A.txt", [], None),
    ("tovTrans1A.txt", [("--keys", "x")], "The grid came on."),
    ("rotation_xq.txt", [("--orbit", "30,-20"), ("--keys", "q")],
     "The projection vector went from (0.5, 0.3, 0, 1.5) to (0.6, 0.3, 0, 1.5)."),
    ("stepped_scale.txt", [("--keys", "c"), ("--zoom", "40")], None),
]


def view_after(collection, events):
    view = quadrivue.View(collection)
    for option, value in events:
        if option == "--keys":
            view.press(value)
        elif option == "--orbit":
            view.orbit(*map(int, value.split(",")))
        else:
            view.zoom(int(value))
    return view


@pytest.mark.parametrize("collection, events, change", CASES)
def test_the_description_is_the_modules_and_says_the_last_change(scratch, collection, events,
                                                                  change):
    args = [word for event in events for word in event]
    run = run_renderer(args + ["--describe", "view.txt", collection], scratch)
    assert run.returncode == 0, run.stderr
    text = (scratch / "view.txt").read_bytes().decode("utf-8")
    # Only the description was asked for: no picture beside it.
    assert not (scratch / "quadrivue.png").exists()
    described = view_after(collection, events).describe()
    assert text.startswith(described)
    rest = text[len(described):]
    if not events:
        assert rest == ""
    else:
        assert rest.startswith("Last change: ") and rest.endswith("\n")
        assert rest.count("\n") == 1
        if change:
            assert change in rest, rest
