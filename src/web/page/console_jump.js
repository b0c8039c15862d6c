// The Console button, where the console is not docked beside the view (a
// phone): one tap brings the console's newest lines into sight and gives it
// the focus.
import { elementById } from "./page_elements.js";

/**
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installConsoleJump({ root = document } = {}) {
  const button = elementById(root, "console-jump", HTMLElement);
  const pane = elementById(root, "console", HTMLElement);
  const controller = new AbortController();
  button.addEventListener(
    "click",
    () => {
      pane.focus({ preventScroll: true });
      pane.scrollIntoView({ block: "nearest" });
    },
    { signal: controller.signal },
  );
  return { dispose: () => controller.abort() };
}
