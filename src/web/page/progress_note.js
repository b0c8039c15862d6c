// The line under the view that says what the page is busy with (a large
// file being read, the keys of a link being pressed), empty when idle.
import { elementById } from "./page_elements.js";

/**
 * The note's text replaced by `showProgress(text)`.
 * @param {Document} [root]
 * @returns {(text: string) => void}
 */
export function installProgressNote(root = document) {
  const noteElement = elementById(root, "progress", HTMLElement);
  return (text) => {
    noteElement.textContent = text;
  };
}

// Resolves once the browser has painted what was changed before the call:
// an animation frame's callback runs just before a paint, and a task queued
// from it runs after.
/** @returns {Promise<void>} */
export function afterPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// A size in megabytes (millions of bytes), as a file manager shows it.
/** @param {number} bytes */
export function megabytes(bytes) {
  const mb = bytes / 1e6;
  return `${mb < 10 ? mb.toFixed(1) : Math.round(mb)} MB`;
}
