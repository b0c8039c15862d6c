// The on-screen keys: each button presses its one key, as the keyboard
// does on the view, and keeps the focus, so that the next key is a Tab or
// two away rather than the whole page.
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
      () => instance.pressKey(code),
      { signal: controller.signal },
    );
  }
  return { dispose: () => controller.abort() };
}
