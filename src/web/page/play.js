// Play: presses > at a steady rate until pressed again; a restart stops it.
// It says so as it starts and as it stops, and not at each step (the
// view's words follow once it rests). The button keeps the focus, so that
// the same key stops it.
import { elementById } from "./page_elements.js";

const kStepKey = ">".charCodeAt(0);

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./instance.js").Instance} parts.instance
 * @param {(text: string) => void} parts.say  said politely
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installPlay({ events, instance, say, root = document }) {
  const playButton = elementById(root, "play", HTMLElement);
  const speedChooser = elementById(root, "play-speed", HTMLSelectElement);
  /** @type {ReturnType<typeof setInterval> | null} */
  let timer = null;

  function stop() {
    if (timer === null) return;
    clearInterval(timer);
    timer = null;
    playButton.textContent = "Play";
    playButton.setAttribute("aria-pressed", "false");
    say("Play stopped.");
  }

  function play() {
    const speed = speedChooser.selectedOptions[0]?.textContent ?? "";
    if (timer !== null) clearInterval(timer);
    timer = setInterval(() => instance.pressKey(kStepKey), Number(speedChooser.value));
    playButton.textContent = "Stop";
    playButton.setAttribute("aria-pressed", "true");
    say(`Playing, ${speed}.`);
  }

  const controller = new AbortController();
  const { signal } = controller;
  playButton.addEventListener(
    "click",
    () => {
      if (timer === null) play();
      else stop();
    },
    { signal },
  );
  speedChooser.addEventListener(
    "change",
    () => {
      if (timer !== null) play();
    },
    { signal },
  );
  const unsubscribe = events.on("freshcanvas", stop);
  return {
    dispose() {
      stop();
      unsubscribe();
      controller.abort();
    },
  };
}
