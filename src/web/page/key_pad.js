// The on-screen keys: each button presses its one key, as the keyboard
// does, and the view keeps the keyboard focus.
import { currentCanvas, pressKey } from "./instance.js";

export function installKeyPad() {
  for (const button of document.querySelectorAll("#keys button[data-key]")) {
    const code = button.dataset.key.charCodeAt(0);
    button.addEventListener("click", () => {
      pressKey(code);
      currentCanvas().focus();
    });
  }
}
