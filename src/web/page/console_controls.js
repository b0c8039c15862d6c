// The console's Copy and Download buttons.
import { consolePane } from "./console_pane.js";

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
  document.getElementById("copy").addEventListener("click", async () => {
    const text = consolePane.text();
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      copyThroughTextArea(text);
    }
  });

  document.getElementById("download").addEventListener("click", () => {
    const blob = new Blob([consolePane.text()], { type: "text/plain" });
    const anchor = document.createElement("a");
    anchor.href = URL.createObjectURL(blob);
    anchor.download = "quadrivue-console.txt";
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(anchor.href), 0);
  });
}
