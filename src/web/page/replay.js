// Plays a script of events (as the event log keeps them) on the viewer, the
// way quadrivue-render plays its --keys, --orbit, --pan and --zoom: each drag
// is a press at the window's centre, one movement, and a release. This is the
// one place a script is handed to the viewer. Until they are played, the
// events are the script's rest: Apply and the link take them with those
// played already. Each event draws a frame, so a long script is played in
// slices (pressInSlices), with a note of how far it has come.
import { kPressed, kReleased, mouseButton, mouseMotion, pressKey } from "./instance.js";
import { showProgress } from "./progress_note.js";
import { pressInSlices } from "./sliced_presses.js";
import { kWindowHeight, kWindowWidth } from "./window_coordinates.js";

// The renderer's drags start at the centre of its 800 x 600 window; only the
// movement counts for the camera.
const kCentreX = kWindowWidth / 2;
const kCentreY = kWindowHeight / 2;
const kButtons = { orbit: 0, pan: 1, zoom: 2 };

// One frame each: a key, or a drag.
let script = [];
let played = 0;

function playDrag(kind, dx, dy) {
  const button = kButtons[kind];
  mouseButton(button, kPressed, kCentreX, kCentreY);
  mouseMotion(kCentreX + dx, kCentreY + dy);
  mouseButton(button, kReleased, kCentreX + dx, kCentreY + dy);
}

function play(event) {
  if ("keys" in event) pressKey(event.keys.charCodeAt(0));
  else if ("zoom" in event) playDrag("zoom", 0, -event.zoom);
  else if ("orbit" in event) playDrag("orbit", event.orbit[0], event.orbit[1]);
  else playDrag("pan", event.pan[0], event.pan[1]);
}

// The events to play next, in place of any not played yet.
export function scheduleEvents(events) {
  script = [];
  for (const event of events) {
    if ("keys" in event) for (const key of event.keys) script.push({ keys: key });
    else script.push(event);
  }
  played = 0;
}

function count(n) {
  return n.toLocaleString("en-US");
}

// Plays what is scheduled. Resolves to true once all of it is played, or to
// false when `signal` (the next start's) is aborted first.
export function playScheduled(signal = null) {
  const mine = script;
  const what = mine.every((event) => "keys" in event)
    ? "Pressing the keys"
    : "Playing the keys and drags";
  return pressInSlices(
    mine.slice(played),
    (event) => {
      if (script !== mine) return;
      ++played;
      play(event);
    },
    {
      signal,
      onProgress: (done, total) => {
        showProgress(done < total ? `${what}: ${count(done)} of ${count(total)}...` : "");
      },
    },
  );
}

// The events scheduled and not played yet, one frame each.
export function unplayedEvents() {
  return script.slice(played);
}

// How many they are.
export function unplayedCount() {
  return script.length - played;
}
