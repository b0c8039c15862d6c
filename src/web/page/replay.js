// Plays a script of events (as the event log keeps them) on the viewer, the
// way quadrivue-render plays its --keys, --orbit, --pan and --zoom: each drag
// is a press at the window's centre, one movement, and a release. This is the
// one place a script is handed to the viewer. Each key and each drag draws a
// frame, so a long script is played in slices (pressInSlices), with a note
// of how far it has come.
import { kPressed, kReleased, mouseButton, mouseMotion, pressKey } from "./instance.js";
import { showProgress } from "./progress_note.js";
import { pressInSlices } from "./sliced_presses.js";

// The renderer's drags start at the centre of its 800 x 600 window; only the
// movement counts for the camera.
const kCentreX = 400;
const kCentreY = 300;
const kButtons = { orbit: 0, pan: 1, zoom: 2 };

function playDrag(kind, dx, dy) {
  const button = kButtons[kind];
  mouseButton(button, kPressed, kCentreX, kCentreY);
  mouseMotion(kCentreX + dx, kCentreY + dy);
  mouseButton(button, kReleased, kCentreX + dx, kCentreY + dy);
}

// One key, or one drag, to an event of its own.
function oneByOne(events) {
  const steps = [];
  for (const event of events) {
    if ("keys" in event) {
      for (const key of event.keys) steps.push({ key: key.charCodeAt(0) });
    } else if ("zoom" in event) {
      steps.push({ drag: "zoom", dx: 0, dy: -event.zoom });
    } else {
      const kind = Object.keys(event)[0];
      steps.push({ drag: kind, dx: event[kind][0], dy: event[kind][1] });
    }
  }
  return steps;
}

function playStep(step) {
  if ("key" in step) pressKey(step.key);
  else playDrag(step.drag, step.dx, step.dy);
}

function count(n) {
  return n.toLocaleString("en-US");
}

// Resolves to true once every event is played, or to false when `signal`
// (the next start's) is aborted first.
export function playEvents(events, signal = null) {
  const steps = oneByOne(events);
  const what = steps.every((step) => "key" in step)
    ? "Pressing the keys"
    : "Playing the keys and drags";
  return pressInSlices(steps, playStep, {
    signal,
    onProgress: (done, total) => {
      showProgress(done < total ? `${what}: ${count(done)} of ${count(total)}...` : "");
    },
  });
}
