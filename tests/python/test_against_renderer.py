"""The module against the real quadrivue-render on the same collections and
events: the same console report byte for byte, the same drawing, the same
message for a damaged file, and the renderer's pictures and meshes."""

import os

import pytest

import quadrivue
from conftest import run_renderer

# Each case: a collection (None: the viewer's own file, absent here), and the
# events as the module takes them.
CASES = [
    ("tovTrans1A.txt", [("press", ">>>q")]),
    ("rotation_xq.txt", [("orbit", (30, -20)), ("press", "x")]),
    ("stepped_rotation.txt", [("pan", (25, 13)), ("zoom", 40), ("press", ">")]),
    ("stepped_scale.txt", [("press", "<<<"), ("zoom", -30), ("orbit", (-7, 3))]),
    ("rotation_zq.txt", [("press", "vcb"), ("press", "olB")]),
    (None, [("press", "rrr"), ("zoom", 95)]),
]

OPTIONS = {"press": "--keys", "orbit": "--orbit", "pan": "--pan", "zoom": "--zoom"}


def play(view, events):
    for name, value in events:
        method = getattr(view, name)
        if isinstance(value, tuple):
            method(*value)
        else:
            method(value)


def renderer_args(collection, events):
    args = []
    for name, value in events:
        text = ",".join(map(str, value)) if isinstance(value, tuple) else str(value)
        args += [OPTIONS[name], text]
    return args + ([collection] if collection else [])


def view_of(collection):
    return quadrivue.View(collection) if collection else quadrivue.View()


@pytest.mark.parametrize("collection, events", CASES)
def test_the_report_is_the_renderers(scratch, collection, events):
    if collection is None:
        os.remove("tovTrans1A.txt")
    view = view_of(collection)
    play(view, events)
    run = run_renderer(renderer_args(collection, events) + ["--out", "r.png"], scratch)
    assert run.returncode == 0, run.stderr
    assert view.report().encode("utf-8", "surrogateescape") == run.stdout


@pytest.mark.parametrize("collection, events", CASES[:3])
def test_the_drawing_is_the_renderers(scratch, collection, events):
    view = view_of(collection)
    play(view, events)
    run = run_renderer(renderer_args(collection, events) + ["--svg", "r.svg"], scratch)
    assert run.returncode == 0, run.stderr
    with open("r.svg", "rb") as f:
        assert view.svg() == f.read()
    assert view._repr_svg_().startswith("<?xml")


def test_a_damaged_file_says_what_the_renderer_says(scratch):
    with open("damaged.txt", "w", encoding="utf-8") as f:
        f.write("2 0 0 1\n2\n1 2 x 1 1 1\n2 3 3 3 3 3\n")
    run = run_renderer(["--out", "r.png", "damaged.txt"], scratch)
    with pytest.raises(quadrivue.CollectionError) as raised:
        quadrivue.View("damaged.txt")
    assert (str(raised.value) + "\n").encode() == run.stderr


def test_pictures_and_meshes_come_from_the_renderer(scratch):
    view = quadrivue.View("stepped_rotation.txt").press(">>").orbit(40, 10)
    view.png("view.png")
    run = run_renderer(["--keys", ">>", "--orbit", "40,10", "--out", "r.png",
                        "stepped_rotation.txt"], scratch)
    assert run.returncode == 0, run.stderr
    with open("view.png", "rb") as a, open("r.png", "rb") as b:
        assert a.read() == b.read()
    view.mesh("view.obj", tube=0.02)
    assert os.path.getsize("view.obj") > 0 and os.path.getsize("view.mtl") > 0
    with pytest.raises(quadrivue.RendererError):
        view.mesh("view.unknown")
