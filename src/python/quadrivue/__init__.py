"""Quadrivue for Python: the viewer of one hyper-meridian of the 3-sphere.

A View plays a collection file as ``quadrivue-render`` plays it: the same
start, the same keys and drags (in the renderer's terms: ``--keys``,
``--orbit``, ``--pan``, ``--zoom``), the same console report, byte for byte.
Its frame is at hand as data (``scene()``); its pictures and meshes are the
renderer's, made by running ``quadrivue-render`` on the same events.

    >>> import quadrivue
    >>> view = quadrivue.View("examples/rotation_xq.txt")
    >>> view.press(">>>")
    >>> view.state()["global_step"]
    3.0
"""

import os
import subprocess
import tempfile

from . import _core
from ._renderer import RENDERER

__all__ = ["View", "CollectionError", "RendererError"]


class CollectionError(ValueError):
    """The collection file is damaged; the message is the reader's."""

    def __init__(self, diagnostics):
        super().__init__("\n".join(diagnostics))
        self.diagnostics = list(diagnostics)


class RendererError(RuntimeError):
    """quadrivue-render could not make a picture or a mesh."""


def _is_text(collection):
    # A collection's text spans lines; a path is one line.
    return isinstance(collection, str) and "\n" in collection


class View:
    """One view of a collection, driven by key presses and drags.

    ``collection`` is a path to a collection file, or the text of one (a
    str of more than one line); left out, the viewer's own ``tovTrans1A.txt`` is read from the working
    directory, and a missing one draws the figure untransformed, as the
    viewer does. ``name`` names a text in the report (as the viewer names
    its file). A file that cannot be opened raises OSError; a damaged one
    raises CollectionError with the reader's message.
    """

    def __init__(self, collection=None, *, name=None):
        self._directory = os.getcwd()
        self._events = []
        if collection is None:
            self._source = ("default", "", "")
        elif _is_text(collection):
            text = collection
            self._source = ("text", name or _core.COLLECTION_FILE_NAME, text)
        else:
            path = os.fspath(collection)
            # The renderer refuses a file it cannot open; so does this.
            with open(path, "rb"):
                pass
            self._source = ("file", path, "")
        self._session = _core.Session(*self._source)
        diagnostics = self._session.diagnostics()
        if diagnostics:
            raise CollectionError(diagnostics)

    def press(self, keys):
        """Presses each character of ``keys`` in turn: one frame each."""
        if not isinstance(keys, str):
            raise TypeError("keys are a str, one key a character")
        if any(ord(k) > 0x7F for k in keys):
            raise ValueError("the viewer's keys are ASCII characters")
        self._session.press(keys)
        if keys:
            self._events += ["--keys", keys]
        return self

    def orbit(self, dx, dy):
        """A left-button drag by (dx, dy) pixels, x right and y down."""
        return self._drag(0, "--orbit", dx, dy)

    def pan(self, dx, dy):
        """A middle-button drag by (dx, dy) pixels."""
        return self._drag(1, "--pan", dx, dy)

    def zoom(self, percent):
        """A right-button drag upward: ``percent`` of the way to the target
        (negative moves away)."""
        percent = _whole(percent)
        self._session.drag(2, 0, -percent)
        self._events += ["--zoom", str(percent)]
        return self

    def _drag(self, button, option, dx, dy):
        dx, dy = _whole(dx), _whole(dy)
        self._session.drag(button, dx, dy)
        self._events += [option, f"{dx},{dy}"]
        return self

    def report(self):
        """The console report so far: the collection's echo and every frame's
        lines, as quadrivue-render prints them for the same events."""
        return self._session.report().decode("utf-8", "surrogateescape")

    def state(self):
        """The view's state now: projection vector, global step, meridian,
        records, the switches and the eye."""
        return self._session.state()

    def scene(self):
        """The current frame as data, in draw order: ``blocks`` (line blocks
        with layer, primitive, colour, width and an n x 3 array of vertices),
        ``solids`` (the cones and the ball) and the camera (eye, target, up)."""
        return self._session.scene()

    def describe(self):
        """The current frame in plain English, as quadrivue-render's
        --describe writes it: the cage and where it lies on the screen and
        against the axes, the q axis, the guides, the step and the
        projection vector."""
        return self._session.describe()

    def svg(self):
        """The renderer's SVG drawing of the current frame, as bytes."""
        return self._render_bytes("--svg", ".svg")

    def png(self, path, scale=1):
        """Writes the current frame as a PNG at ``path`` (``scale`` times
        800 x 600)."""
        self._render(["--out", os.fspath(path), "--scale", str(_whole(scale))])

    def mesh(self, path, tube=None):
        """Writes the current frame as a mesh at ``path``: .stl, .obj (with
        its .mtl) or .glb, every line a tube of radius ``tube``."""
        args = ["--mesh", os.fspath(path)]
        if tube is not None:
            args += ["--tube", repr(float(tube))]
        self._render(args)

    def _repr_svg_(self):
        return self.svg().decode("utf-8")

    def _render_bytes(self, option, suffix):
        with tempfile.TemporaryDirectory(prefix="quadrivue-") as scratch:
            target = os.path.join(scratch, "picture" + suffix)
            self._render([option, target])
            with open(target, "rb") as f:
                return f.read()

    def _render(self, outputs):
        with tempfile.TemporaryDirectory(prefix="quadrivue-") as scratch:
            kind, path, text = self._source
            collection = []
            if kind == "text":
                # Named as the view names it, so that its echo is the same.
                name = os.path.basename(path) or _core.COLLECTION_FILE_NAME
                folder = os.path.join(scratch, "collection")
                os.mkdir(folder)
                file = os.path.join(folder, name)
                with open(file, "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.write(text)
                collection = ["--", file]
            elif kind == "file":
                # As given, from where the view was made: the renderer names
                # the file in what it writes as the view does.
                collection = ["--", path]
            run = subprocess.run([RENDERER] + self._events + outputs + collection,
                                 cwd=self._directory, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, check=False)
            if run.returncode != 0:
                raise RendererError(run.stderr.decode("utf-8", "replace").strip())


def _whole(value):
    if isinstance(value, bool) or int(value) != value:
        raise ValueError("drags and zooms are whole pixels and percents")
    return int(value)
