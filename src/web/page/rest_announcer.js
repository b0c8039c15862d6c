// What the view did, said politely once it rests (#view-said): the camera's
// moves and the switches since the last rest, one sentence for a drag of a
// hundred frames; and what Play says as it starts and stops, at once. The
// region is in the page from the start, empty, so that a screen reader
// follows it before its first words.
import { elementById } from "./page_elements.js";
import { ViewChanges } from "./view_changes.js";

// The view rests once no frame has come for this long.
export const kRestMs = 500;
// A sentence said again is taken out first, and put back this much later,
// so that it is heard again.
const kSayAgainMs = 100;

/**
 * Calls `rested()` once no frame has been shown for `ms` after a frame.
 * @param {import("./viewer_events.js").ViewerEvents} events
 * @param {() => void} rested
 * @param {number} [ms]
 * @returns {() => void} stops it
 */
export function onRest(events, rested, ms = kRestMs) {
  /** @type {ReturnType<typeof setTimeout> | null} */
  let timer = null;
  const off = events.on("frames", () => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      rested();
    }, ms);
  });
  return () => {
    off();
    if (timer !== null) clearTimeout(timer);
  };
}

/**
 * @typedef {object} Announcer
 * @property {(text: string) => void} say  said now, politely
 * @property {() => void} dispose
 */

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {Document} [parts.root]
 * @returns {Announcer}
 */
export function installRestAnnouncer({ events, root = document }) {
  const region = elementById(root, "view-said", HTMLElement);
  const changes = new ViewChanges();
  /** @type {ReturnType<typeof setTimeout> | null} */
  let again = null;

  /** @param {string} text */
  function say(text) {
    if (text === "") return;
    if (again !== null) clearTimeout(again);
    again = null;
    if (region.textContent !== text) {
      region.textContent = text;
      return;
    }
    region.textContent = "";
    again = setTimeout(() => {
      again = null;
      region.textContent = text;
    }, kSayAgainMs);
  }

  const unsubscribe = [
    events.on("start", () => changes.started()),
    events.on("key", ({ code }) => changes.key(code)),
    events.on("button", ({ button, x, y }) => changes.buttonEvent(button, x, y)),
    events.on("motion", ({ x, y }) => changes.motion(x, y)),
    onRest(events, () => say(changes.rest())),
  ];
  return {
    say,
    dispose() {
      for (const off of unsubscribe) off();
      if (again !== null) clearTimeout(again);
    },
  };
}
