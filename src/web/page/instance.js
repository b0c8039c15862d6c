// The viewer's instance: a fresh instance of the WebAssembly module
// (quadrivue.js) for every start, on a fresh canvas, with the program's
// standard output and standard error shown byte for byte. What happens to
// it is told through the viewer's events (viewer_events.js). Its parts: the
// canvas (view_canvas.js), the output and its frames (frame_output.js), and
// the sentence for a program that did not start (start_failure.js).
import { FrameOutput } from "./frame_output.js";
import { wantedSize } from "./layout.js";
import { afterPaint, megabytes } from "./progress_note.js";
import { programBytes } from "./program_binary.js";
import { kCollectionFileName } from "./shared_facts.js";
import { openStandardStreams } from "./standard_streams.js";
import { kReloadAdvice, whyNotStarted } from "./start_failure.js";
import { ViewCanvas } from "./view_canvas.js";

// A collection this large takes the reader a noticeable time, said before
// it starts.
const kLargeCollection = 1e6;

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
 * @property {() => QuadrivueModule | null} program  the running program, for the frame's
 *   words and sound (frame_words.js)
 * @property {() => import("./collection_report.js").CollectionReport | null} collectionReport
 * @property {() => Omit<import("./quadrivue_api.js").QuadrivueView, "records"> | null} viewState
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
  /** @type {QuadrivueModule | null} */
  let viewer = null;
  const view = new ViewCanvas(events, root);
  const currentCanvas = () => view.current();
  // The last start's picture stays on screen until this start's first frame.
  const unsubscribe = events.on("framedrawn", () => {
    if (!view.drawn) view.shown();
  });
  const output = new FrameOutput({
    events,
    panes,
    status,
    canvas: currentCanvas,
    firstShown: () => showProgress(""),
  });

  // Starts the viewer afresh on `bytes` as its collection file; `events` (as
  // the event log keeps them) are played after its first frame. `name` is
  // what the status reports, `label` what the page calls the collection.
  /** @type {Instance["start"]} */
  async function start(bytes, name, script, label = name) {
    ++generation;
    output.restart(generation);
    status.starts += 1;
    status.collection = name;
    viewer = null;
    events.emit("start", { bytes, name, events: script });

    const started = generation;
    // The new view takes the focus where the old one had it, and at the
    // page's first start unless the page is in another's frame (the host's
    // focus is the host's); elsewhere it stays where the user acted (a
    // button, a field, or one being built anew, which the editor gives it
    // back).
    const active = root.activeElement;
    const nothingFocused = active === null || active === root.body;
    const firstOnItsOwn = status.starts === 1 && nothingFocused && window.self === window.top;
    const viewHadFocus = active === currentCanvas() || firstOnItsOwn;
    const canvas = view.fresh((width, height) => viewer?._quadrivueReshape(width, height));
    if (viewHadFocus) currentCanvas().focus({ preventScroll: true });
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
    /** @type {Uint8Array<ArrayBuffer> | undefined} */
    let wasmBinary;
    try {
      wasmBinary = await programBytes();
    } catch (error) {
      if (started === generation) fail(error instanceof Error ? error.message : String(error));
      return;
    }
    if (started !== generation) return;
    createQuadrivue({
      canvas,
      arguments: [],
      // This page's program at every start, whatever build the site has now.
      ...(wasmBinary === undefined ? {} : { wasmBinary }),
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
            (written) => output.stdout.put(started, written),
            (written) => output.stderr.put(started, written),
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

  // The start ends here, said in `sentence`.
  /** @param {string} sentence */
  function fail(sentence) {
    view.dropLastPicture();
    showProgress("");
    addMessage(sentence);
    events.emit("failed", { reason: sentence });
  }

  // The instance while input counts: from the start's first frame on, as in
  // the desktop window, which takes none before it is shown; else null.
  function inputViewer() {
    return status.frames > 0 ? viewer : null;
  }

  function running() {
    return inputViewer() !== null;
  }

  return {
    status,
    start,
    running,
    currentCanvas,
    program: inputViewer,
    // One key press, one frame.
    pressKey(code) {
      const target = inputViewer();
      if (target === null) return;
      target._quadrivueKey(code);
      output.showNow();
      output.tellFramesDrawn();
      events.emit("key", { code });
    },
    // A button pressed or released at window pixel (x, y). Every button
    // event and motion of the view, whatever gesture it comes from, passes
    // here and through mouseMotion, where the event log hears of it.
    mouseButton(button, state, x, y) {
      const target = inputViewer();
      if (target === null) return;
      target._quadrivueMouseButton(button, state, x, y);
      output.showNow();
      events.emit("button", { button, state, x, y });
    },
    // The pointer moved to window pixel (x, y) with a button held.
    mouseMotion(x, y) {
      const target = inputViewer();
      if (target === null) return;
      target._quadrivueMouseMotion(x, y);
      output.showNow();
      output.tellFramesDrawn();
      events.emit("motion", { x, y });
    },
    // The collection file of the current start as the viewer's reader
    // understands it (see src/web/platform/collection_report_json.h), or null
    // before the instance is there.
    collectionReport() {
      if (viewer === null) return null;
      return JSON.parse(viewer.UTF8ToString(viewer._quadrivueCollectionReport()));
    },
    // The step and the projection vector now (web_main.cpp), or null
    // before the instance is there.
    viewState() {
      if (viewer === null) return null;
      return JSON.parse(viewer.UTF8ToString(viewer._quadrivueViewState()));
    },
    // The current instance's listeners taken off, and no start's output
    // taken any more.
    dispose() {
      ++generation;
      output.end();
      unsubscribe();
      view.dispose();
    },
  };
}
