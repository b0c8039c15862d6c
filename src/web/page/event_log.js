// The events since the start, in quadrivue-render's terms, so that they can
// be played again on another collection or carried in a link: runs of key
// presses { keys: "rr>" }, and drags of one pointer movement each, in window
// pixels (x to the right, y downward): { orbit: [dx, dy] }, { pan: [dx, dy] },
// { zoom: P } (P pixels upward), each drawing the frames the renderer's do.
//
// The log follows what reaches the viewer: a motion moves the camera by its
// distance from the last button event or motion, in the mode of the button
// of the last button event, as the viewer's own mouse arithmetic does. So a
// drag of many movements is as many drags, whatever gesture made it.

import { kFramesPerDrag, kFramesPerKey } from "./shared_facts.js";
import { kDragKinds } from "./toolkit_buttons.js";

/** @typedef {import("./viewer_events.js").ViewerEvent} ViewerEvent */


/**
 * @typedef {object} EventLog
 * @property {() => ViewerEvent[]} loggedEvents  the events since the start,
 *   and those the start is yet to play
 * @property {() => number} loggedFrames  the frames they draw: one a key
 *   press, one a drag
 * @property {() => void} dispose
 */

// A key joins a run of keys at the end.
/** @param {ViewerEvent[]} events @param {ViewerEvent} event */
function append(events, event) {
  const last = events[events.length - 1];
  if ("keys" in event && last !== undefined && "keys" in last) last.keys += event.keys;
  else events.push({ ...event });
}

/**
 * Logs what reaches the viewer, told by `events`, where it says "logchange"
 * after every change.
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./replay.js").Unplayed} parts.unplayed  what the start is yet to play
 * @returns {EventLog}
 */
export function installEventLog({ events, unplayed }) {
  /** @type {ViewerEvent[]} */
  let logged = [];
  let frames = 0;
  let button = 0;
  let lastX = 0;
  let lastY = 0;

  const changed = () => events.emit("logchange", {});

  const unsubscribe = [
    // The replay's events of the new start are scheduled by then.
    events.on("scheduled", () => {
      logged = [];
      frames = 0;
      changed();
    }),
    events.on("key", ({ code }) => {
      append(logged, { keys: String.fromCharCode(code) });
      frames += kFramesPerKey;
      changed();
    }),
    events.on("button", (pressed) => {
      button = pressed.button;
      lastX = pressed.x;
      lastY = pressed.y;
    }),
    events.on("motion", ({ x, y }) => {
      const dx = x - lastX;
      const dy = y - lastY;
      lastX = x;
      lastY = y;
      const kind = kDragKinds[button];
      // A zoom follows the vertical movement alone.
      logged.push(kind === "zoom" ? { zoom: -dy } : kind === "orbit" ? { orbit: [dx, dy] } : { pan: [dx, dy] });
      frames += kFramesPerDrag;
      changed();
    }),
  ];

  return {
    loggedEvents() {
      const all = structuredClone(logged);
      for (const event of unplayed.unplayedEvents()) append(all, event);
      return all;
    },
    loggedFrames: () => frames + unplayed.unplayedFrames(),
    dispose() {
      for (const off of unsubscribe) off();
    },
  };
}
