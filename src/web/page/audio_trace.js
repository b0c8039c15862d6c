// Listen (#listen): the cage of the frame now played strip by strip, as the
// program's sound trace makes it (the renderer's --sound, sample for
// sample), until it ends, Listen is pressed again or Escape is pressed.
// Escape stops the sound and goes on to whatever it was pressed on.
import { elementById } from "./page_elements.js";
import { traceChannels } from "./sound_samples.js";
import { SoundOutput } from "./sound_output.js";

/**
 * @param {object} parts
 * @param {() => import("./frame_words.js").FrameWords | null} parts.program
 * @param {SoundOutput} parts.sound
 * @param {(text: string) => void} parts.say  told in the walking mode's live region
 * @param {Document} [parts.root]
 * @returns {{ stop: () => void, dispose: () => void }}
 */
export function installAudioTrace({ program, sound, say, root = document }) {
  const button = elementById(root, "listen", HTMLButtonElement);
  const controller = new AbortController();
  const { signal } = controller;
  let playing = false;

  /** @param {boolean} on */
  function show(on) {
    playing = on;
    button.setAttribute("aria-pressed", String(on));
  }

  function stop() {
    if (!playing) return;
    show(false);
    sound.stop();
  }

  function listen() {
    const words = program();
    if (words === null) return;
    if (!SoundOutput.available()) {
      say("This browser plays no sound from a page (it has no Web Audio).");
      return;
    }
    const samples = words.soundTrace();
    if (samples.length === 0) {
      say("There is nothing to hear: no point of the cage is in view.");
      return;
    }
    show(true);
    sound.play(traceChannels(samples), () => {
      if (playing) show(false);
    });
  }

  button.addEventListener("click", () => (playing ? stop() : listen()), { signal });
  window.addEventListener(
    "keydown",
    (event) => {
      if (event.key === "Escape" && playing) stop();
    },
    { signal, capture: true },
  );
  return {
    stop,
    dispose() {
      stop();
      controller.abort();
    },
  };
}
