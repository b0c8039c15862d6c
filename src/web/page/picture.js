// The view out of the page: its picture as a PNG, and a recording of it
// with one video frame for each frame the viewer draws (video_recording.js).
import { download } from "./download.js";
import { errorMessage } from "./error_message.js";
import { elementById } from "./page_elements.js";
import { canRecord, droppedNote, startRecording } from "./video_recording.js";

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./instance.js").Instance} parts.instance
 * @param {(text: string) => void} parts.addMessage
 * @param {(text: string) => void} parts.showProgress
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installPicture({ events, instance, addMessage, showProgress, root = document }) {
  const saveButton = elementById(root, "save-picture", HTMLElement);
  const recordButton = elementById(root, "record", HTMLButtonElement);
  const speedChooser = elementById(root, "play-speed", HTMLSelectElement);
  const controller = new AbortController();
  const { signal } = controller;
  /** @type {import("./video_recording.js").Recording | null} */
  let recording = null;
  /** @type {(() => void)[]} */
  const unsubscribe = [];

  function savePicture() {
    instance.currentCanvas().toBlob((blob) => {
      if (blob !== null) download(blob, "quadrivue.png");
      else addMessage("The picture could not be saved: the browser made no PNG of the view.");
    }, "image/png");
  }

  function record() {
    // The video's rate is Play's, a step a frame, so that what Play showed
    // plays back as it was seen.
    const fps = 1000 / Number(speedChooser.value);
    try {
      recording = startRecording(instance.currentCanvas(), fps);
    } catch (error) {
      addMessage(`The view could not be recorded: ${errorMessage(error)}.`);
      return;
    }
    recordButton.textContent = "Stop recording";
    recordButton.setAttribute("aria-pressed", "true");
  }

  function stopRecording() {
    if (recording === null) return;
    const ended = recording;
    recording = null;
    recordButton.textContent = "Record";
    recordButton.setAttribute("aria-pressed", "false");
    // Frames drawn faster than they were encoded are still being encoded.
    showProgress("Writing the recording\u2026");
    ended.finish().then(
      ({ blob, extension, frames, dropped }) => {
        // Said once, politely, where the writing was said.
        showProgress(droppedNote(dropped, frames));
        download(blob, `quadrivue.${extension}`);
      },
      (error) => {
        showProgress("");
        addMessage(`The recording could not be made: ${errorMessage(error)}.`);
      },
    );
  }

  saveButton.addEventListener(
    "click",
    savePicture,
    { signal },
  );

  if (!canRecord()) {
    recordButton.disabled = true;
    recordButton.dataset.unavailable = "";
    recordButton.title = "This browser cannot record the view";
  } else {
    recordButton.addEventListener(
      "click",
      () => {
        if (recording === null) record();
        else stopRecording();
      },
      { signal },
    );
    unsubscribe.push(
      events.on("framedrawn", ({ canvas }) => recording?.addFrame(canvas)),
      // A restart draws on a new canvas: the recording of the old one ends.
      events.on("freshcanvas", stopRecording),
    );
  }
  return {
    dispose() {
      stopRecording();
      for (const off of unsubscribe) off();
      controller.abort();
    },
  };
}

// The view's drawing buffer as a PNG, as Save picture downloads it.
/** @param {HTMLCanvasElement} canvas @returns {Promise<Blob>} */
export function viewPicture(canvas) {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (blob !== null) resolve(blob);
      else reject(new Error("The browser made no PNG of the view"));
    }, "image/png");
  });
}
