// The on-screen keys: each button presses its one key, as the keyboard
// does, and the view keeps the keyboard focus.
import { allElements, dataOf } from "./page_elements.js";

/**
 * @param {object} parts
 * @param {import("./instance.js").Instance} parts.instance
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installKeyPad({ instance, root = document }) {
  const controller = new AbortController();
  for (const button of allElements(root, "#keys button[data-key]", HTMLElement)) {
    const code = dataOf(button, "key").charCodeAt(0);
    button.addEventListener(
      "click",
      () => {
        instance.pressKey(code);
        instance.currentCanvas().focus({ preventScroll: true });
      },
      { signal: controller.signal },
    );
  }
  return { dispose: () => controller.abort() };
}
