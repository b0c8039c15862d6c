// Plays a script of events (as the event log keeps them) on the viewer, the
// way quadrivue-render plays its --keys, --orbit, --pan and --zoom: each drag
// is a press at the window's centre, one movement, and a release. This is the
// one place a script is handed to the viewer. Until they are played, the
// events are the script's rest: Apply and the link take them with those
// played already. Each event draws a frame, so a long script is played in
// slices (pressInSlices), with a note of how far it has come.
import { pressInSlices } from "./sliced_presses.js";
import { kFramesPerDrag, kFramesPerKey, kWindowHeight, kWindowWidth } from "./shared_facts.js";
import { kDragButtons, kPressed, kReleased } from "./toolkit_buttons.js";

// The renderer's drags start at the centre of its 800 x 600 window; only the
// movement counts for the camera.
const kCentreX = kWindowWidth / 2;
const kCentreY = kWindowHeight / 2;

/** @typedef {import("./viewer_events.js").ViewerEvent} ViewerEvent */

/**
 * Where the script's events go: the instance's input.
 * @typedef {object} ViewerInput
 * @property {(code: number) => void} pressKey
 * @property {(button: number, state: number, x: number, y: number) => void} mouseButton
 * @property {(x: number, y: number) => void} mouseMotion
 */

/**
 * The events scheduled and not played yet.
 * @typedef {object} Unplayed
 * @property {() => ViewerEvent[]} unplayedEvents  a key or a drag each
 * @property {() => number} unplayedFrames  the frames they draw
 */

function count(/** @type {number} */ n) {
  return n.toLocaleString("en-US");
}

/**
 * A drag of the toolkit's button for `kind`, by (dx, dy) window pixels.
 * @param {ViewerInput} input @param {"orbit" | "pan" | "zoom"} kind
 * @param {number} dx @param {number} dy
 */
function playDrag(input, kind, dx, dy) {
  const button = kDragButtons[kind];
  input.mouseButton(button, kPressed, kCentreX, kCentreY);
  input.mouseMotion(kCentreX + dx, kCentreY + dy);
  input.mouseButton(button, kReleased, kCentreX + dx, kCentreY + dy);
}

/**
 * One event of a script handed to the viewer: a key (its first), or a drag.
 * @param {ViewerInput} input @param {ViewerEvent} event
 */
export function playEvent(input, event) {
  if ("keys" in event) input.pressKey(event.keys.charCodeAt(0));
  else if ("zoom" in event) playDrag(input, "zoom", 0, -event.zoom);
  else if ("orbit" in event) playDrag(input, "orbit", event.orbit[0], event.orbit[1]);
  else playDrag(input, "pan", event.pan[0], event.pan[1]);
}

/**
 * Schedules each start's events and plays them after its first frame; says
 * "scheduled" once they are, so that whoever counts them (the event log)
 * counts the new start's, whatever order the modules were installed in.
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {ViewerInput} parts.input
 * @param {(text: string) => void} parts.showProgress
 * @returns {Unplayed & { dispose: () => void }}
 */
export function installReplay({ events, input, showProgress }) {
  /** @type {ViewerEvent[]} a key, or a drag, each */
  let script = [];
  let played = 0;
  // The frames of the script's first n events, for every n.
  /** @type {number[]} */
  let framesBefore = [0];

  // The events to play next, in place of any not played yet.
  /** @param {ViewerEvent[]} scheduled */
  function schedule(scheduled) {
    script = [];
    framesBefore = [0];
    for (const event of scheduled) {
      if ("keys" in event) {
        for (const key of event.keys) {
          script.push({ keys: key });
          framesBefore.push(framesBefore[framesBefore.length - 1] + kFramesPerKey);
        }
      } else {
        script.push(event);
        framesBefore.push(framesBefore[framesBefore.length - 1] + kFramesPerDrag);
      }
    }
    played = 0;
  }

  // Plays what is scheduled. Resolves to true once all of it is played, or
  // to false when `signal` (the next start's) is aborted first.
  /** @param {AbortSignal} signal */
  function playScheduled(signal) {
    const mine = script;
    const what = mine.every((event) => "keys" in event)
      ? "Pressing the keys"
      : "Playing the keys and drags";
    return pressInSlices(
      mine.slice(played),
      (event) => {
        if (script !== mine) return;
        ++played;
        playEvent(input, event);
      },
      {
        signal,
        onProgress: (done, total) => {
          showProgress(done < total ? `${what}: ${count(done)} of ${count(total)}...` : "");
        },
      },
    );
  }

  const unsubscribe = [
    events.on("start", ({ events: scheduled }) => {
      schedule(scheduled);
      events.emit("scheduled", { events: scheduled });
    }),
    events.on("firstframe", ({ signal }) => {
      playScheduled(signal);
    }),
  ];
  return {
    unplayedEvents: () => script.slice(played),
    unplayedFrames: () => framesBefore[script.length] - framesBefore[played],
    dispose() {
      for (const off of unsubscribe) off();
      schedule([]);
    },
  };
}
