// The view out of the page: its picture as a PNG, and a recording of it
// with one video frame for each frame the viewer draws.
import { download } from "./download.js";
import { currentCanvas, onFrameDrawn, onFreshCanvas } from "./instance.js";
import { addMessage } from "./message.js";
import { showProgress } from "./progress_note.js";
import { canRecord, startRecording } from "./video_recording.js";

const saveButton = document.getElementById("save-picture");
const recordButton = document.getElementById("record");
const speedChooser = document.getElementById("play-speed");

function savePicture() {
  currentCanvas().toBlob((blob) => {
    if (blob !== null) download(blob, "quadrivue.png");
  }, "image/png");
}

let recording = null;

function record() {
  // The video's rate is Play's: a step a frame, so that Play plays back as
  // it was seen.
  const fps = 1000 / Number(speedChooser.value);
  recording = startRecording(currentCanvas(), fps);
  recordButton.textContent = "Stop recording";
  recordButton.setAttribute("aria-pressed", "true");
}

function stopRecording() {
  if (recording === null) return;
  const ended = recording;
  recording = null;
  recordButton.textContent = "Record";
  recordButton.setAttribute("aria-pressed", "false");
  // Frames drawn faster than they are encoded are still being encoded.
  showProgress("Writing the recording\u2026");
  ended.finish().then(
    ({ blob, extension }) => {
      showProgress("");
      download(blob, `quadrivue.${extension}`);
    },
    (error) => {
      showProgress("");
      addMessage(`The recording could not be made: ${error.message}.`);
    },
  );
}

export function installPicture() {
  saveButton.addEventListener("click", () => {
    savePicture();
    currentCanvas().focus();
  });

  if (!canRecord()) {
    recordButton.disabled = true;
    recordButton.title = "This browser cannot record the view";
    return;
  }
  recordButton.addEventListener("click", () => {
    if (recording === null) record();
    else stopRecording();
    currentCanvas().focus();
  });
  onFrameDrawn((canvas) => recording?.addFrame(canvas));
  // A restart draws on a new canvas: the recording of the old one ends.
  onFreshCanvas(stopRecording);
}
