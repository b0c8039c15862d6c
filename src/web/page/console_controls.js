// The console's Copy and Download buttons, and the copying that Copy link
// shares.
import { download } from "./download.js";
import { elementById } from "./page_elements.js";

// How long the Copy button says that it copied.
const kCopiedMs = 1500;

// Where the clipboard API is missing (a page served over plain HTTP from
// another host), the text is copied from a hidden text area: a selection of
// the pane itself would lose its last newline. Whether the browser copied.
/** @param {string} text */
function copyThroughTextArea(text) {
  const area = document.createElement("textarea");
  area.value = text;
  area.readOnly = true;
  area.style.position = "fixed";
  area.style.left = "-10000px";
  const focused = document.activeElement;
  document.body.appendChild(area);
  area.select();
  const copied = document.execCommand("copy");
  area.remove();
  if (focused instanceof HTMLElement) focused.focus({ preventScroll: true });
  return copied;
}

// Each Copy button's own text, and the timer that gives it back.
/** @type {Map<HTMLElement, { label: string, timer: ReturnType<typeof setTimeout> | undefined }>} */
const copyButtons = new Map();

// Copies `text`, says on `button` for a moment whether it could, and gives
// the view the keys back (`focusView()`).
/**
 * @param {HTMLElement} button
 * @param {string} text
 * @param {() => void} focusView
 */
export async function copyAndSay(button, text, focusView) {
  const shown = copyButtons.get(button) ?? { label: button.textContent ?? "", timer: undefined };
  copyButtons.set(button, shown);
  let copied = true;
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    copied = copyThroughTextArea(text);
  }
  button.textContent = copied ? "Copied" : "Could not copy";
  clearTimeout(shown.timer);
  shown.timer = setTimeout(() => (button.textContent = shown.label), kCopiedMs);
  focusView();
}

/**
 * The console's Copy and Download buttons.
 * @param {object} parts
 * @param {import("./console_pane.js").LinePane} parts.consolePane
 * @param {() => void} parts.focusView
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installConsoleControls({ consolePane, focusView, root = document }) {
  const controller = new AbortController();
  const { signal } = controller;
  const copyButton = elementById(root, "copy", HTMLElement);
  copyButton.addEventListener(
    "click",
    () => copyAndSay(copyButton, consolePane.text(), focusView),
    { signal },
  );
  elementById(root, "download", HTMLElement).addEventListener(
    "click",
    () => download(new Blob([consolePane.text()], { type: "text/plain" }), "quadrivue-console.txt"),
    { signal },
  );
  return { dispose: () => controller.abort() };
}
