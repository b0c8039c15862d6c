// The console's Copy and Download buttons.
import { consolePane } from "./console_pane.js";
import { download } from "./download.js";
import { currentCanvas } from "./instance.js";

// How long the Copy button says that it copied.
const kCopiedMs = 1500;

// Where the clipboard API is missing (a page served over plain HTTP from
// another host), the text is copied from a hidden text area: a selection of
// the pane itself would lose its last newline.
export function copyThroughTextArea(text) {
  const area = document.createElement("textarea");
  area.value = text;
  area.readOnly = true;
  area.style.position = "fixed";
  area.style.left = "-10000px";
  const focused = document.activeElement;
  document.body.appendChild(area);
  area.select();
  document.execCommand("copy");
  area.remove();
  if (focused instanceof HTMLElement) focused.focus();
}

export function installConsoleControls() {
  const copyButton = document.getElementById("copy");
  let copiedTimer = null;
  copyButton.addEventListener("click", async () => {
    const text = consolePane.text();
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      copyThroughTextArea(text);
    }
    copyButton.textContent = "Copied";
    clearTimeout(copiedTimer);
    copiedTimer = setTimeout(() => (copyButton.textContent = "Copy"), kCopiedMs);
    currentCanvas().focus();
  });

  document.getElementById("download").addEventListener("click", () => {
    download(new Blob([consolePane.text()], { type: "text/plain" }), "quadrivue-console.txt");
  });
}
