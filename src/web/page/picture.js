// The view out of the page: its picture as a PNG, and a recording of it
// with one video frame for each frame the viewer draws.
import { download } from "./download.js";
import { currentCanvas, onFramesDrawn, onFreshCanvas } from "./instance.js";

const saveButton = document.getElementById("save-picture");
const recordButton = document.getElementById("record");

function savePicture() {
  currentCanvas().toBlob((blob) => {
    if (blob !== null) download(blob, "quadrivue.png");
  }, "image/png");
}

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

let recording = null; // { recorder, track }

function startRecording(type, extension) {
  // Frames only when asked for: one for the view as it is, then one for
  // each frame drawn.
  const stream = currentCanvas().captureStream(0);
  const [track] = stream.getVideoTracks();
  const recorder = new MediaRecorder(stream, { mimeType: type });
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

export function installPicture() {
  saveButton.addEventListener("click", () => {
    savePicture();
    currentCanvas().focus();
  });

  const type = videoType();
  if (type === null || typeof HTMLCanvasElement.prototype.captureStream !== "function") {
    recordButton.disabled = true;
    recordButton.title = "This browser cannot record the view";
    return;
  }
  recordButton.addEventListener("click", () => {
    if (recording === null) startRecording(...type);
    else stopRecording();
    currentCanvas().focus();
  });
  onFramesDrawn(() => recording?.track.requestFrame());
  // A restart draws on a new canvas: the recording of the old one ends.
  onFreshCanvas(stopRecording);
}
