// Play: presses > at a steady rate until pressed again; a restart stops it.
import { currentCanvas, onFreshCanvas, pressKey } from "./instance.js";

const kStepKey = ">".charCodeAt(0);

const playButton = document.getElementById("play");
const speedChooser = document.getElementById("play-speed");
let timer = null;

function stop() {
  if (timer === null) return;
  clearInterval(timer);
  timer = null;
  playButton.textContent = "Play";
  playButton.setAttribute("aria-pressed", "false");
}

function play() {
  stop();
  timer = setInterval(() => pressKey(kStepKey), Number(speedChooser.value));
  playButton.textContent = "Stop";
  playButton.setAttribute("aria-pressed", "true");
}

export function installPlay() {
  playButton.addEventListener("click", () => {
    if (timer === null) play();
    else stop();
    currentCanvas().focus();
  });
  speedChooser.addEventListener("change", () => {
    if (timer !== null) play();
  });
  onFreshCanvas(stop);
}
