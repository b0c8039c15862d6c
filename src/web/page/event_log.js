// The events since the start, in quadrivue-render's terms, so that they can
// be played again on another collection or carried in a link: runs of key
// presses { keys: "rr>" }, and drags of one pointer movement each, in window
// pixels (x to the right, y downward): { orbit: [dx, dy] }, { pan: [dx, dy] },
// { zoom: P } (P pixels upward). Each event is one frame.
//
// The log follows what reaches the viewer: a motion moves the camera by its
// distance from the last button event or motion, in the mode of the button
// of the last button event, as the viewer's own mouse arithmetic does. So a
// drag of many movements is as many drags, whatever gesture made it.
import { onKeyPressed, onMotion, onMouseButton, onStart } from "./instance.js";
import { unplayedCount, unplayedEvents } from "./replay.js";

const kDragKinds = ["orbit", "pan", "zoom"]; // by the toolkit's button

let logged = [];
let frames = 0;
let button = 0;
let lastX = 0;
let lastY = 0;
const changeHooks = [];

// The events since the start, and those the start is yet to play.
export function loggedEvents() {
  const events = structuredClone(logged);
  for (const event of unplayedEvents()) append(events, event);
  return events;
}

// The frames they draw: one a key press, one a drag.
export function loggedFrames() {
  return frames + unplayedCount();
}

// A key joins a run of keys at the end.
function append(events, event) {
  const last = events[events.length - 1];
  if ("keys" in event && last !== undefined && "keys" in last) last.keys += event.keys;
  else events.push({ ...event });
}

// `hook()` is called after every change of the log.
export function onLogChange(hook) {
  changeHooks.push(hook);
}

function changed() {
  for (const hook of changeHooks) hook();
}

function logKey(code) {
  append(logged, { keys: String.fromCharCode(code) });
  ++frames;
  changed();
}

function logMotion(x, y) {
  const dx = x - lastX;
  const dy = y - lastY;
  lastX = x;
  lastY = y;
  const kind = kDragKinds[button];
  // A zoom follows the vertical movement alone.
  logged.push(kind === "zoom" ? { zoom: -dy } : { [kind]: [dx, dy] });
  ++frames;
  changed();
}

export function installEventLog() {
  onStart(() => {
    logged = [];
    frames = 0;
    changed();
  });
  onKeyPressed(logKey);
  onMouseButton((pressed, state, x, y) => {
    button = pressed;
    lastX = x;
    lastY = y;
  });
  onMotion(logMotion);
}

