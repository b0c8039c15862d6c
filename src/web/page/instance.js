// The viewer's instance: a fresh instance of the WebAssembly module
// (quadrivue.js) for every start, on a fresh canvas, with the program's
// standard output and standard error shown byte for byte. What happens to
// it is told through the viewer's events (viewer_events.js).
import { fitCanvas, wantedSize } from "./layout.js";
import { ByteStream, FrameCounter } from "./program_output.js";
import { afterPaint, megabytes } from "./progress_note.js";
import { kCollectionFileName } from "./shared_facts.js";
import { openStandardStreams } from "./standard_streams.js";

// A collection this large takes the reader a noticeable time, said before
// it starts.
const kLargeCollection = 1e6;

const kReloadAdvice = "Reload the page to try again; if it stays, the site is missing a file.";

/**
 * Why a file of the site cannot be had ("HTTP 404"), or null when it can.
 * @param {string} url
 * @returns {Promise<string | null>}
 */
async function fileProblem(url) {
  try {
    const response = await fetch(url, { method: "HEAD", cache: "no-store" });
    return response.ok ? null : `HTTP ${response.status}`;
  } catch {
    return "the network did not answer";
  }
}

/**
 * The sentence for a module that failed to start with `error`, in plain
 * words: the toolchain's own message asks for a rebuild, which no user of
 * the page can do.
 * @param {unknown} error
 * @returns {Promise<string>}
 */
async function whyNotStarted(error) {
  if (typeof WebAssembly !== "object") {
    return (
      "This browser runs no WebAssembly, so the viewer cannot start here. Open the page " +
      "in a current browser."
    );
  }
  const problem = await fileProblem("quadrivue.wasm");
  if (problem !== null) {
    return `The viewer's program could not be loaded (quadrivue.wasm: ${problem}). ${kReloadAdvice}`;
  }
  const what = String(error instanceof Error ? error.message : error)
    .replace(/\s*Build with -s ASSERTIONS=1.*$/s, "")
    .replace(/^Aborted\((.*)\)\.?$/s, "$1");
  return `The viewer's program stopped as it started (${what}). ${kReloadAdvice}`;
}

/**
 * What tests and scripts wait on, as window.quadrivue: starts so far, frames
 * drawn since the current start (counted as the frame's last line is
 * written), the current start's collection as ?collection= names it ("" for
 * one of the user's own), when the page's first frame was (milliseconds from
 * the navigation, null until then), and how many events the link holds
 * (absent until the link of the current start is made).
 * @typedef {object} Status
 * @property {number} starts
 * @property {number} frames
 * @property {string} collection
 * @property {number | null} firstFrameTime
 * @property {number} [linkEvents]
 */

/**
 * The module object of one instance, as much of it as the page uses.
 * @typedef {import("./quadrivue_module.js").QuadrivueModule} QuadrivueModule
 */

/**
 * @typedef {object} Instance
 * @property {Status} status
 * @property {(bytes: Uint8Array<ArrayBuffer>, name: string, events: import("./viewer_events.js").ViewerEvent[],
 *   label?: string) => Promise<void>} start
 * @property {() => boolean} running
 * @property {(code: number) => void} pressKey
 * @property {(button: number, state: number, x: number, y: number) => void} mouseButton
 * @property {(x: number, y: number) => void} mouseMotion
 * @property {() => HTMLCanvasElement} currentCanvas
 * @property {() => any} collectionReport
 * @property {() => void} dispose
 */

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {{ consolePane: import("./console_pane.js").LinePane,
 *   diagnosticsPane: import("./console_pane.js").LinePane, keepBytes: number }} parts.panes
 * @param {(text: string) => void} parts.showProgress
 * @param {(text: string) => void} parts.addMessage
 * @param {Document} [parts.root]
 * @returns {Instance}
 */
export function createInstance({ events, panes, showProgress, addMessage, root = document }) {
  /** @type {Status} */
  const status = { starts: 0, frames: 0, collection: "", firstFrameTime: null };
  let generation = 0;
  // Aborted when the next start replaces this one.
  let startAbort = new AbortController();
  /** @type {QuadrivueModule | null} */
  let viewer = null;
  let frameCounter = new FrameCounter();
  // Frames written but not yet shown in the pane.
  let framesWritten = 0;
  // Frames drawn whose picture has not been told of yet.
  let framesUntold = 0;
  const stdoutStream = new ByteStream(panes.consolePane, panes.keepBytes, {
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
  const stderrStream = new ByteStream(panes.diagnosticsPane, panes.keepBytes);

  function tellFramesDrawn() {
    const frames = framesUntold;
    framesUntold = 0;
    for (let n = 0; n < frames; ++n) events.emit("framedrawn", { canvas: currentCanvas() });
  }

  // The frame count moves with what the pane shows.
  function showFrames() {
    const frames = framesWritten;
    framesWritten = 0;
    if (frames === 0) return;
    const first = status.frames === 0;
    if (first && status.firstFrameTime === null) status.firstFrameTime = performance.now();
    status.frames += frames;
    events.emit("frames", { frames });
    if (first) {
      showProgress("");
      events.emit("firstframe", { signal: startAbort.signal });
    }
  }

  // The view as it is now.
  function currentCanvas() {
    return /** @type {HTMLCanvasElement} */ (root.getElementById("view"));
  }

  // The current canvas's context, the page's own.
  /** @type {WebGLRenderingContext | null} */
  let context = null;

  // The browser keeps a few contexts alive, and says so as it drops the
  // oldest: a replaced instance's is let go of at once.
  function loseContext() {
    context?.getExtension("WEBGL_lose_context")?.loseContext();
    context = null;
  }

  // A fresh canvas for every start: a new instance must not inherit the old
  // one's GL context or listeners. Null where the browser gives no WebGL.
  function freshCanvas() {
    loseContext();
    const old = currentCanvas();
    const canvas = /** @type {HTMLCanvasElement} */ (old.cloneNode(false));
    old.replaceWith(canvas);
    events.emit("freshcanvas", { canvas });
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

  // Starts the viewer afresh on `bytes` as its collection file; `events` (as
  // the event log keeps them) are played after its first frame. `name` is
  // what the status reports, `label` what the page calls the collection.
  /** @type {Instance["start"]} */
  async function start(bytes, name, script, label = name) {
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
    events.emit("start", { bytes, name, events: script });

    const started = generation;
    const canvas = freshCanvas();
    currentCanvas().focus({ preventScroll: true });
    if (canvas === null) {
      fail(
        "This browser gives the page no WebGL, so the viewer cannot draw here. Turn " +
          "WebGL (or hardware acceleration) on in the browser's settings, or open the " +
          "page in another browser.",
      );
      return;
    }
    if (typeof createQuadrivue !== "function") {
      fail(
        "The viewer's program could not be loaded (quadrivue.js did not load). " +
          kReloadAdvice,
      );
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
        (/** @type {QuadrivueModule} */ module) => {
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
        events.emit("ready", {});
      },
      async (error) => {
        if (started !== generation) return;
        const why = await whyNotStarted(error);
        if (started === generation) fail(why);
      },
    );
  }

  // The frame an input drew is in the panes before anything else the input
  // starts (the event log, the link) has run.
  function showOutput() {
    stdoutStream.showNow();
    stderrStream.showNow();
  }

  // The start ends here, said in `sentence`.
  /** @param {string} sentence */
  function fail(sentence) {
    showProgress("");
    addMessage(sentence);
    events.emit("failed", {});
  }

  // Input counts from the start's first frame on, as in the desktop window,
  // which takes none before it is shown.
  function running() {
    return viewer !== null && status.frames > 0;
  }

  return {
    status,
    start,
    running,
    currentCanvas,
    // One key press, one frame.
    pressKey(code) {
      if (!running()) return;
      viewer._quadrivueKey(code);
      showOutput();
      tellFramesDrawn();
      events.emit("key", { code });
    },
    // A button pressed or released at window pixel (x, y). Every button
    // event and motion of the view, whatever gesture it comes from, passes
    // here and through mouseMotion, where the event log hears of it.
    mouseButton(button, state, x, y) {
      if (!running()) return;
      viewer._quadrivueMouseButton(button, state, x, y);
      showOutput();
      events.emit("button", { button, state, x, y });
    },
    // The pointer moved to window pixel (x, y) with a button held.
    mouseMotion(x, y) {
      if (!running()) return;
      viewer._quadrivueMouseMotion(x, y);
      showOutput();
      tellFramesDrawn();
      events.emit("motion", { x, y });
    },
    // The collection file of the current start as the viewer's reader
    // understands it (see src/web/platform/collection_report_json.h), or null
    // before the instance is there.
    collectionReport() {
      if (viewer === null) return null;
      return JSON.parse(viewer.UTF8ToString(viewer._quadrivueCollectionReport()));
    },
    // The current instance's listeners taken off, and no start's output
    // taken any more.
    dispose() {
      ++generation;
      startAbort.abort();
      loseContext();
    },
  };
}
