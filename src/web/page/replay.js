// Plays a script of events (as the event log keeps them) on the viewer, the
// way quadrivue-render plays its --keys, --orbit, --pan and --zoom: each drag
// is a press at the window's centre, one movement, and a release. This is the
// one place a script is handed to the viewer.
import { kPressed, kReleased, mouseButton, mouseMotion, pressKey } from "./instance.js";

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

export function playEvents(events) {
  for (const event of events) {
    if ("keys" in event) {
      for (const key of event.keys) pressKey(key.charCodeAt(0));
    } else if ("zoom" in event) {
      playDrag("zoom", 0, -event.zoom);
    } else {
      const kind = Object.keys(event)[0];
      playDrag(kind, event[kind][0], event[kind][1]);
    }
  }
}
