// The console's Copy and Download buttons, and the copying that Copy link
// shares.
import { consolePane } from "./console_pane.js";
import { download } from "./download.js";
import { currentCanvas } from "./instance.js";

// How long the Copy button says that it copied.
const kCopiedMs = 1500;

// Where the clipboard API is missing (a page served over plain HTTP from
// another host), the text is copied from a hidden text area: a selection of
// the pane itself would lose its last newline. Whether the browser copied.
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
  if (focused instanceof HTMLElement) focused.focus();
  return copied;
}

// Each Copy button's own text, and the timer that gives it back.
const copyButtons = new Map();

// Copies `text`, says on `button` for a moment whether it could, and gives
// the view the keys back.
export async function copyAndSay(button, text) {
  if (!copyButtons.has(button)) copyButtons.set(button, { label: button.textContent, timer: null });
  const shown = copyButtons.get(button);
  let copied = true;
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    copied = copyThroughTextArea(text);
  }
  button.textContent = copied ? "Copied" : "Could not copy";
  clearTimeout(shown.timer);
  shown.timer = setTimeout(() => (button.textContent = shown.label), kCopiedMs);
  currentCanvas().focus();
}

export function installConsoleControls() {
  const copyButton = document.getElementById("copy");
  copyButton.addEventListener("click", () => copyAndSay(copyButton, consolePane.text()));

  document.getElementById("download").addEventListener("click", () => {
    download(new Blob([consolePane.text()], { type: "text/plain" }), "quadrivue-console.txt");
  });
}
