// Fullscreen for the view with its controls, keys and console; the button
// keeps the focus, to leave it again.
import { elementById } from "./page_elements.js";

/**
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installFullscreen({ root = document } = {}) {
  const button = elementById(root, "fullscreen", HTMLElement);
  const player = elementById(root, "player", HTMLElement);
  const controller = new AbortController();
  const dispose = () => controller.abort();
  if (!root.fullscreenEnabled) {
    button.hidden = true;
    return { dispose };
  }
  const { signal } = controller;
  button.addEventListener(
    "click",
    async () => {
      try {
        if (root.fullscreenElement === player) await root.exitFullscreen();
        else await player.requestFullscreen();
      } catch {
        // Refused (no user gesture, or not allowed here): the page stays as it is.
      }
    },
    { signal },
  );
  root.addEventListener(
    "fullscreenchange",
    () => {
      button.textContent =
        root.fullscreenElement === player ? "Leave fullscreen" : "Fullscreen";
    },
    { signal },
  );
  return { dispose };
}
