"""The module on its own: a view's state, its frame as data and its refusals,
with no renderer and no display."""

import numpy as np
import pytest

import quadrivue


def test_without_its_file_the_start_frame_reports_the_default_view(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    report = quadrivue.View().report()
    assert report.startswith("Start Read Special Files \n")
    assert report.endswith(
        "           Start Draw           \n"
        "Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)\n"
        "Q 3D Projection (x,y,z) (-6 , 0 , 0)\n"
        "Eye (x,y,z)  -1.6    5     2\n"
        "GLOBAL STEP 0\n"
        "Gipermeridian #1 of 15\n"
        "-----------End Draw-----------\n"
        "==============================\n")


def test_keys_change_the_state_as_the_viewers_keys_do(scratch):
    view = quadrivue.View("rotation_xq.txt")
    view.press(">>>").press("r").press("X")
    state = view.state()
    assert state["global_step"] == 3.0
    # The file's 1.5 plus 0.1, in float, widened: the viewer's own rounding.
    q = float(np.float32(1.5) + np.float32(0.1))
    assert state["projection_vector"] == (0.5, float(np.float32(0.3)), 0.0, q)
    assert state["show_grid"] is True
    assert view.report().count("Start Draw") == 1 + 5


def test_every_view_keeps_its_own_state(scratch):
    first = quadrivue.View("tovTrans1A.txt")
    second = quadrivue.View("rotation_xq.txt")
    first.press(">>")
    second.press("o")
    assert first.state()["global_step"] == 2.0
    assert first.state()["meridian"] == 1
    assert second.state()["global_step"] == 0.0
    assert second.state()["meridian"] == 2
    assert "rotation_xq.txt" not in first.report()


def test_the_scene_is_the_frame_in_draw_order(scratch):
    view = quadrivue.View("rotation_xq.txt").press("x")
    scene = view.scene()
    layers = [block["layer"] for block in scene["blocks"]]
    # Grid, then axes, then the overlay, then the meridian's strips.
    assert layers[0] == "grid"
    assert layers == sorted(layers, key=["grid", "axes", "overlay", "meridian"].index)
    grid = scene["blocks"][0]
    assert grid["primitive"] == "lines"
    assert grid["colour"] == (np.float32(0.1), np.float32(0.1), np.float32(0.1))
    # Three planes, seven lines each way, two vertices a line.
    assert grid["vertices"].shape == (3 * 7 * 2 * 2, 3)
    assert grid["vertices"].dtype == np.float64
    strips = [b for b in scene["blocks"] if b["layer"] == "meridian"]
    # 24 strips of 3 x 25 vertices at the 15-degree step.
    assert len(strips) == 24
    assert all(b["vertices"].shape == (75, 3) for b in strips)
    assert [s["shape"] for s in scene["solids"]] == ["cone", "cone", "cone", "sphere"]
    assert scene["eye"] == (np.float32(-1.6), 5.0, 2.0)


def test_hiding_the_meridian_and_the_axes_leaves_an_empty_scene(scratch):
    scene = quadrivue.View("tovTrans1A.txt").press("vc").scene()
    assert scene["blocks"] == [] and scene["solids"] == []


def test_a_text_is_read_as_its_file_is_and_named_as_asked(scratch):
    with open("rotation_xq.txt", encoding="utf-8") as f:
        text = f.read()
    from_text = quadrivue.View(text, name="rotation_xq.txt")
    from_file = quadrivue.View("rotation_xq.txt")
    assert from_text.report() == from_file.report()
    assert "File Affine Collection tovTrans1A.txt" in quadrivue.View(text).report()


def test_no_collection_reads_the_viewers_own_file(scratch):
    view = quadrivue.View()
    assert view.state()["records"] == 3
    assert view.report() == quadrivue.View("tovTrans1A.txt").report()


def test_without_any_file_the_figure_is_untransformed(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    view = quadrivue.View()
    assert view.state()["records"] == 0
    assert view.state()["projection_vector"] == (2.0, 0.0, 0.0, 1.0)


@pytest.mark.parametrize("text, line", [
    ("2 0 0 1\n2\n1 2 x 1 1 1\n2 3 3 3 3 3\n",
     "damaged.txt: line 3: no number where record 1, parameter 2 was expected;"
     " the values from there on repeat the last ones read"),
    ("2 0 0 1\nmany\n", "damaged.txt: line 2:"),
])
def test_a_damaged_collection_raises_with_the_readers_message(scratch, text, line):
    with pytest.raises(quadrivue.CollectionError) as raised:
        quadrivue.View(text, name="damaged.txt")
    assert str(raised.value).startswith(line)
    assert raised.value.diagnostics[0].startswith(line)


@pytest.mark.parametrize("call, error", [
    (lambda v: v.press("é"), ValueError),
    (lambda v: v.press(3), TypeError),
    (lambda v: v.orbit(1.5, 0), ValueError),
    (lambda v: v.pan(0, 10**7), ValueError),
    (lambda v: v.zoom(-(10**7)), ValueError),
])
def test_what_the_viewer_cannot_take_is_refused_and_changes_nothing(scratch, call, error):
    view = quadrivue.View("tovTrans1A.txt")
    before = view.report()
    with pytest.raises(error):
        call(view)
    assert view.report() == before


@pytest.mark.parametrize("path, error", [
    ("no_such_file.txt", FileNotFoundError),
    (".", IsADirectoryError),
])
def test_a_collection_that_cannot_be_opened_raises(scratch, path, error):
    with pytest.raises(error):
        quadrivue.View(path)


def test_the_description_says_the_reports_values(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    view = quadrivue.View()
    text = view.describe()
    assert text.startswith("The cage: 24 strips of 1800 vertices in all, meridian #1 of 15.\n")
    assert "The q axis lands at (-6, 0, 0)," in text
    assert "The step is 0 and the projection vector is (2, 0, 0, 1).\n" in text
    view.press(">")
    assert "The step is 1 and" in view.describe()
