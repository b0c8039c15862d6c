// The view out of the page: its picture as a PNG, and a recording of it
// with one video frame for each frame the viewer draws.
import { download } from "./download.js";

// WebM where the browser writes it, else MP4.
const kVideoTypes = [
  ["video/webm;codecs=vp9", "webm"],
  ["video/webm;codecs=vp8", "webm"],
  ["video/webm", "webm"],
  ["video/mp4", "mp4"],
];

function videoType() {
  if (typeof MediaRecorder !== "function") return null;
  return kVideoTypes.find(([type]) => MediaRecorder.isTypeSupported(type)) ?? null;
}

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./instance.js").Instance} parts.instance
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installPicture({ events, instance, root = document }) {
  const saveButton = root.getElementById("save-picture");
  const recordButton = /** @type {HTMLButtonElement} */ (root.getElementById("record"));
  const controller = new AbortController();
  const { signal } = controller;
  /** @type {{ recorder: MediaRecorder, track: CanvasCaptureMediaStreamTrack } | null} */
  let recording = null;
  /** @type {(() => void)[]} */
  const unsubscribe = [];

  function savePicture() {
    instance.currentCanvas().toBlob((blob) => {
      if (blob !== null) download(blob, "quadrivue.png");
    }, "image/png");
  }

  /** @param {string} type @param {string} extension */
  function startRecording(type, extension) {
    // Frames only when asked for: one for the view as it is, then one for
    // each frame drawn.
    const stream = instance.currentCanvas().captureStream(0);
    const [track] = /** @type {CanvasCaptureMediaStreamTrack[]} */ (stream.getVideoTracks());
    const recorder = new MediaRecorder(stream, { mimeType: type });
    /** @type {Blob[]} */
    const chunks = [];
    recorder.addEventListener("dataavailable", (event) => {
      if (event.data.size > 0) chunks.push(event.data);
    });
    recorder.addEventListener("stop", () => {
      track.stop();
      download(new Blob(chunks, { type: recorder.mimeType }), `quadrivue.${extension}`);
    });
    recorder.start();
    track.requestFrame();
    recording = { recorder, track };
    recordButton.textContent = "Stop recording";
    recordButton.setAttribute("aria-pressed", "true");
  }

  function stopRecording() {
    if (recording === null) return;
    recording.recorder.stop();
    recording = null;
    recordButton.textContent = "Record";
    recordButton.setAttribute("aria-pressed", "false");
  }

  saveButton.addEventListener(
    "click",
    () => {
      savePicture();
      instance.currentCanvas().focus({ preventScroll: true });
    },
    { signal },
  );

  const type = videoType();
  if (type === null || typeof HTMLCanvasElement.prototype.captureStream !== "function") {
    recordButton.disabled = true;
    recordButton.dataset.unavailable = "";
    recordButton.title = "This browser cannot record the view";
  } else {
    recordButton.addEventListener(
      "click",
      () => {
        if (recording === null) startRecording(type[0], type[1]);
        else stopRecording();
        instance.currentCanvas().focus({ preventScroll: true });
      },
      { signal },
    );
    unsubscribe.push(
      events.on("frames", () => recording?.track.requestFrame()),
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
