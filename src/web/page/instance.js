// The viewer's instance: a fresh instance of the WebAssembly module
// (quadrivue.js) for every start, on a fresh canvas, with the program's
// standard output and standard error shown byte for byte.
import { consolePane, diagnosticsPane, kMaxConsoleChars } from "./console_pane.js";
import { fitCanvas, wantedSize } from "./layout.js";
import { addMessage } from "./message.js";
import { ByteStream, FrameCounter } from "./program_output.js";
import { afterPaint, megabytes, showProgress } from "./progress_note.js";
import { playScheduled, scheduleEvents } from "./replay.js";
import { openStandardStreams } from "./standard_streams.js";

const kCollectionFileName = "tovTrans1A.txt";
// A collection this large takes the reader a noticeable time, said before
// it starts.
const kLargeCollection = 1e6;
// Bytes enough for the panes' characters, however the text is encoded (at
// most three bytes of UTF-8 to a character of JavaScript's).
const kKeepBytes = 3 * kMaxConsoleChars;

// What tests and scripts wait on: starts so far, and frames drawn since the
// current start (counted as the frame's last line is written);
// firstFrameTime is when the page's first frame was, in milliseconds from
// the navigation (null until then).
export const status = { starts: 0, frames: 0, collection: "", firstFrameTime: null };
window.quadrivue = status;

let generation = 0;
// Aborted when the next start replaces this one.
let startAbort = new AbortController();
let viewer = null;
let frameCounter = new FrameCounter();
// Frames written but not yet shown in the pane.
let framesWritten = 0;
// Frames drawn whose picture has not been told of yet.
let framesUntold = 0;
const stdoutStream = new ByteStream(consolePane, kKeepBytes, {
  onBytes: (bytes) => {
    const frames = frameCounter.count(bytes);
    framesWritten += frames;
    if (frames === 0) return;
    // Told once the viewer's call is over: at once by the input that drew
    // it, else (the first frame, one after a resize) when the runtime's
    // callback has ended.
    if (framesUntold === 0) queueMicrotask(tellFramesDrawn);
    framesUntold += frames;
  },
  onShown: () => showFrames(),
});
const stderrStream = new ByteStream(diagnosticsPane, kKeepBytes);

const canvasHooks = [];
const startHooks = [];
const readyHooks = [];
const keyHooks = [];
const buttonHooks = [];
const motionHooks = [];
const frameHooks = [];
const pictureHooks = [];

// `hook(canvas)` is called with each start's fresh canvas.
export function onFreshCanvas(hook) {
  canvasHooks.push(hook);
}

// `hook(bytes, name, events)` is called as each start begins.
export function onStart(hook) {
  startHooks.push(hook);
}

// `hook()` is called once the start's instance is there (before its first
// frame may have been drawn).
export function onReady(hook) {
  readyHooks.push(hook);
}

// `hook(code)` is called with each key that reaches the viewer.
export function onKeyPressed(hook) {
  keyHooks.push(hook);
}

// `hook(button, state, x, y)` is called with each button event that reaches
// the viewer.
export function onMouseButton(hook) {
  buttonHooks.push(hook);
}

// `hook(x, y)` is called after each motion that reaches the viewer.
export function onMotion(hook) {
  motionHooks.push(hook);
}

// `hook(frames)` is called once the report of `frames` more frames is shown.
export function onFramesDrawn(hook) {
  frameHooks.push(hook);
}

// `hook(canvas)` is called once for each frame drawn, as soon as the canvas
// shows it, before the next is drawn.
export function onFrameDrawn(hook) {
  pictureHooks.push(hook);
}

function tellFramesDrawn() {
  const frames = framesUntold;
  framesUntold = 0;
  for (let n = 0; n < frames; ++n) for (const hook of pictureHooks) hook(currentCanvas());
}

// The frame count moves with what the pane shows.
function showFrames() {
  const frames = framesWritten;
  framesWritten = 0;
  if (frames === 0) return;
  const first = status.frames === 0;
  if (first && status.firstFrameTime === null) status.firstFrameTime = performance.now();
  status.frames += frames;
  for (const hook of frameHooks) hook(frames);
  if (first) afterFirstFrame();
}

function afterFirstFrame() {
  showProgress("");
  playScheduled(startAbort.signal);
}

// The view as it is now.
export function currentCanvas() {
  return document.getElementById("view");
}

// A fresh canvas for every start: a new instance must not inherit the old
// one's GL context or listeners. Null where the browser gives no WebGL.
let context = null;
function freshCanvas() {
  // The browser keeps a few contexts alive, and says so as it drops the
  // oldest: the replaced instance's is let go of at once.
  context?.getExtension("WEBGL_lose_context")?.loseContext();
  const old = currentCanvas();
  const canvas = old.cloneNode(false);
  old.replaceWith(canvas);
  for (const hook of canvasHooks) hook(canvas);
  // The canvas stays readable after a frame (tests read it back, the
  // picture is saved from it): the context is made here with
  // preserveDrawingBuffer before emscripten asks for one, and getContext
  // then returns this one. The other attributes are those emscripten's GLUT
  // asks for with the viewer's display mode.
  context = canvas.getContext("webgl", {
    alpha: false,
    depth: true,
    stencil: false,
    antialias: false,
    preserveDrawingBuffer: true,
  });
  if (context === null) return null;
  fitCanvas(canvas, (width, height) => {
    if (viewer !== null) viewer._quadrivueReshape(width, height);
  });
  return canvas;
}

// Listeners that the module adds to the window or the document (its runtime
// adds pointer-lock listeners there) would keep an instance alive after a
// restart has replaced it. The page's own are added before this is called;
// every one added later is an instance's, taken off at the next start.
const instanceListeners = [];
export function recordInstanceListeners() {
  for (const target of [window, document]) {
    const add = target.addEventListener;
    target.addEventListener = function (type, listener, options) {
      instanceListeners.push({ target, type, listener, options });
      return add.call(this, type, listener, options);
    };
  }
}

function removeInstanceListeners() {
  for (const { target, type, listener, options } of instanceListeners.splice(0)) {
    target.removeEventListener(type, listener, options);
  }
}

// Starts the viewer afresh on `bytes` as its collection file; `events` (as
// the event log keeps them) are played after its first frame. `name` is what
// the status reports, `label` what the page calls the collection.
export async function startInstance(bytes, name, events, label = name) {
  ++generation;
  startAbort.abort();
  startAbort = new AbortController();
  stdoutStream.reset(generation);
  stderrStream.reset(generation);
  frameCounter = new FrameCounter();
  framesWritten = 0;
  framesUntold = 0;
  status.frames = 0;
  status.starts += 1;
  status.collection = name;
  viewer = null;
  scheduleEvents(events);
  for (const hook of startHooks) hook(bytes, name, events);

  removeInstanceListeners();
  const started = generation;
  const canvas = freshCanvas();
  currentCanvas().focus();
  if (canvas === null) {
    showProgress("");
    addMessage(
      "This browser gives the page no WebGL, so the viewer cannot draw here; " +
        "a browser with WebGL on (or hardware acceleration allowed) can.",
    );
    return;
  }
  if (typeof createQuadrivue !== "function") {
    showProgress("");
    addMessage("The viewer could not be started: quadrivue.js did not load.");
    return;
  }
  // The reader holds the page until the first frame: the note is on screen
  // before it starts.
  if (bytes.length >= kLargeCollection) {
    showProgress(`Reading ${label} (${megabytes(bytes.length)})...`);
    await afterPaint();
    if (started !== generation) return;
  } else {
    showProgress("");
  }
  createQuadrivue({
    canvas,
    arguments: [],
    // The standard streams are this page's own (openStandardStreams).
    noFSInit: true,
    // Asked for by the program before its first frame: the drawing buffer
    // that the layout gave the canvas, which its window size replaced.
    quadrivueCanvasSize: wantedSize,
    preRun: [
      (module) => {
        module.FS.writeFile(kCollectionFileName, bytes);
        openStandardStreams(
          module.FS,
          (written) => stdoutStream.put(started, written),
          (written) => stderrStream.put(started, written),
        );
      },
    ],
  }).then(
    (module) => {
      if (started !== generation) return;
      viewer = module;
      for (const hook of readyHooks) hook();
    },
    (error) => {
      if (started !== generation) return;
      showProgress("");
      addMessage(`The viewer could not be started: ${error}.`);
    },
  );
}

// Input counts from the start's first frame on, as in the desktop window,
// which takes none before it is shown.
export function running() {
  return viewer !== null && status.frames > 0;
}

// One key press, one frame.
export function pressKey(code) {
  if (!running()) return;
  viewer._quadrivueKey(code);
  tellFramesDrawn();
  for (const hook of keyHooks) hook(code);
}

// The toolkit's buttons: 0 left, 1 middle, 2 right, as the browser's.
export const kLeftButton = 0;
export const kMiddleButton = 1;
export const kRightButton = 2;
export const kMaxButton = kRightButton;
export const kPressed = 0;
export const kReleased = 1;

// A button pressed or released at window pixel (x, y). Every button event
// and motion of the view, whatever gesture it comes from, passes here and
// through mouseMotion, where the event log sees it.
export function mouseButton(button, state, x, y) {
  if (!running()) return;
  viewer._quadrivueMouseButton(button, state, x, y);
  for (const hook of buttonHooks) hook(button, state, x, y);
}

// The pointer moved to window pixel (x, y) with a button held.
export function mouseMotion(x, y) {
  if (!running()) return;
  viewer._quadrivueMouseMotion(x, y);
  tellFramesDrawn();
  for (const hook of motionHooks) hook(x, y);
}

// The collection file of the current start as the viewer's reader
// understands it (see src/web/collection_report_json.h), or null before the
// instance is there.
export function collectionReport() {
  if (viewer === null) return null;
  return JSON.parse(viewer.UTF8ToString(viewer._quadrivueCollectionReport()));
}
