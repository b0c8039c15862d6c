// A button that shows and hides the part it controls (aria-controls), as a
// disclosure. Not a <details> element: while one is closed anywhere in the
// page, Chromium takes seconds a megabyte to paste over a selection in a
// text area (a megabyte pasted over the collection's text took 37 s).
import { elementById } from "./page_elements.js";

/**
 * @param {object} parts
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installDisclosures({ root = document } = {}) {
  const controller = new AbortController();
  for (const button of root.querySelectorAll("button.disclosure[aria-controls]")) {
    const part = elementById(root, button.getAttribute("aria-controls") ?? "", HTMLElement);
    button.addEventListener(
      "click",
      () => {
        const open = button.getAttribute("aria-expanded") !== "true";
        button.setAttribute("aria-expanded", String(open));
        part.hidden = !open;
      },
      { signal: controller.signal },
    );
  }
  return { dispose: () => controller.abort() };
}
