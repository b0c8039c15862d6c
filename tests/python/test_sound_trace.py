"""quadrivue-render's --sound against the frame it sounds, analysed on its
own: the WAV read back sample by sample, each tone's pitch found by its
spectrum's peak, and the heights on the screen worked out here from the
module's scene and camera with gluLookAt's and gluPerspective's arithmetic.
The pitch follows the height and the pan the place left to right."""

import math
import wave

import numpy as np
import pytest

import quadrivue
from conftest import run_renderer

RATE = 44100
NOTE = round(20 * RATE / 1000)
FADE = round(2 * RATE / 1000)
BETWEEN = round(10 * RATE / 1000) + round(40 * RATE / 1000)
FIELD_OF_VIEW = 50.0
ASPECT = float(np.float32(800) / np.float32(600))

CASES = [
    ("tovTrans1A.txt", []),
    ("tovTrans1A.txt", ["--orbit", "60,-40", "--keys", "q>"]),
    ("rotation_xq.txt", ["--zoom", "30", "--keys", "oo"]),
]

MODULE_EVENTS = {"--orbit": "orbit", "--keys": "press", "--zoom": "zoom"}


def view_after(collection, args):
    view = quadrivue.View(collection)
    for option, value in zip(args[::2], args[1::2]):
        method = getattr(view, MODULE_EVENTS[option])
        if option == "--orbit":
            method(*map(int, value.split(",")))
        elif option == "--zoom":
            method(int(value))
        else:
            method(value)
    return view


def screen_places(scene):
    """Each meridian strip's vertices on the screen: x and y clamped to
    [-1, 1], as the trace plays them."""
    eye = np.array(scene["eye"], dtype=float)
    target = np.array(scene["target"], dtype=float)
    up = np.array(scene["up"], dtype=float)
    forward = (target - eye) / np.linalg.norm(target - eye)
    side = np.cross(forward, up)
    side /= np.linalg.norm(side)
    true_up = np.cross(side, forward)
    f = 1.0 / math.tan(math.radians(FIELD_OF_VIEW / 2))
    strips = []
    for block in scene["blocks"]:
        if block["layer"] != "meridian":
            continue
        d = np.asarray(block["vertices"], dtype=float) - eye
        depth = d @ forward
        assert np.all((depth >= 0.3) & (depth <= 300))
        x = np.clip(f / ASPECT * (d @ side) / depth, -1, 1)
        y = np.clip(f * (d @ true_up) / depth, -1, 1)
        strips.append((x, y))
    return strips


def read_wav(path):
    with wave.open(str(path)) as w:
        assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (2, 2, RATE)
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data.reshape(-1, 2).astype(float)


def pitch(tone):
    """The tone's frequency: its spectrum's peak, between the fades, refined
    by a parabola through the peak's bins."""
    body = tone[FADE:NOTE - FADE] * np.hanning(NOTE - 2 * FADE)
    size = 1 << 17
    spectrum = np.abs(np.fft.rfft(body, size))
    k = int(np.argmax(spectrum))
    a, b, c = np.log(spectrum[k - 1:k + 2])
    return (k + 0.5 * (a - c) / (a - 2 * b + c)) * RATE / size


@pytest.mark.parametrize("collection, args", CASES)
def test_the_pitch_follows_the_heights_and_the_pan_the_places(scratch, collection, args):
    run = run_renderer(args + ["--sound", "cage.wav", collection], scratch)
    assert run.returncode == 0, run.stderr
    samples = read_wav(scratch / "cage.wav")
    strips = screen_places(view_after(collection, args).scene())
    heights, places, pitches, pans = [], [], [], []
    at = 0
    for i, (x, y) in enumerate(strips):
        if i > 0:
            at += BETWEEN
        for k in range(len(x)):
            tone = samples[at:at + NOTE]
            left, right = np.abs(tone).max(axis=0)
            pitches.append(math.log2(pitch(tone[:, 0] + tone[:, 1])))
            pans.append(math.atan2(right, left) / (math.pi / 4) - 1)
            heights.append(y[k])
            places.append(x[k])
            at += NOTE
    assert at == len(samples)
    assert np.corrcoef(heights, pitches)[0, 1] >= 0.99
    assert np.corrcoef(places, pans)[0, 1] >= 0.99
    # The bottom edge 220 Hz and the top 880, two octaves apart.
    assert np.allclose(pitches, np.log2(220) + np.add(heights, 1), atol=0.01)
