// Reset view: the camera back at its start and the rest kept, by a fresh
// start on the collection that runs with the key presses since the start
// played again and the drags (the camera's moves) dropped. The button keeps
// the focus, and the page says that the camera is back.
import { elementById } from "./page_elements.js";

/** @typedef {import("./viewer_events.js").ViewerEvent} ViewerEvent */

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {{ loggedEvents: () => ViewerEvent[] }} parts.log
 * @param {import("./collections.js").Collections["restart"]} parts.restart
 * @param {(text: string) => void} parts.say  said politely
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installResetView({ events, log, restart, say, root = document }) {
  /** @type {{ bytes: Uint8Array<ArrayBuffer>, name: string } | null} */
  let running = null;
  const controller = new AbortController();
  const unsubscribe = events.on("start", ({ bytes, name }) => {
    running = { bytes: /** @type {Uint8Array<ArrayBuffer>} */ (bytes), name };
  });
  elementById(root, "reset-view", HTMLElement).addEventListener(
    "click",
    () => {
      if (running === null) return;
      const keys = log.loggedEvents().filter((event) => "keys" in event);
      restart(running.bytes, running.name === "" ? null : running.name, keys);
      say("The camera is back at its start.");
    },
    { signal: controller.signal },
  );
  return {
    dispose() {
      unsubscribe();
      controller.abort();
    },
  };
}
