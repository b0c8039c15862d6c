// Play: presses > at a steady rate until pressed again; a restart stops it.
import { elementById } from "./page_elements.js";

const kStepKey = ">".charCodeAt(0);

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./instance.js").Instance} parts.instance
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installPlay({ events, instance, root = document }) {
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
  }

  function play() {
    stop();
    timer = setInterval(() => instance.pressKey(kStepKey), Number(speedChooser.value));
    playButton.textContent = "Stop";
    playButton.setAttribute("aria-pressed", "true");
  }

  const controller = new AbortController();
  const { signal } = controller;
  playButton.addEventListener(
    "click",
    () => {
      if (timer === null) play();
      else stop();
      instance.currentCanvas().focus({ preventScroll: true });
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
