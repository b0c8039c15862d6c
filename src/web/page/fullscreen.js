// Fullscreen for the view with its controls, keys and console.
import { currentCanvas } from "./instance.js";

const button = document.getElementById("fullscreen");
const player = document.getElementById("player");

function update() {
  button.textContent = document.fullscreenElement === player ? "Leave fullscreen" : "Fullscreen";
}

export function installFullscreen() {
  if (!document.fullscreenEnabled) {
    button.hidden = true;
    return;
  }
  button.addEventListener("click", async () => {
    try {
      if (document.fullscreenElement === player) await document.exitFullscreen();
      else await player.requestFullscreen();
    } catch (error) {
      // Refused (no user gesture, or not allowed here): the page stays as it is.
    }
    currentCanvas().focus();
  });
  document.addEventListener("fullscreenchange", update);
}
