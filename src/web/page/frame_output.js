// The program's standard output and standard error on their way to the
// panes, and the frames counted on the way: a frame is drawn once its
// report's rule line is written, and shown once the pane shows that line.
// What the counting finds is told through the viewer's events: "framedrawn"
// a frame, "frames" and, for a start's first, "firstframe" as they are shown.
import { ByteStream, FrameCounter } from "./program_output.js";

/**
 * @typedef {{ clear(): void, append(text: string): void, restart(text: string, cut: boolean): void }} Pane
 *   a LinePane, or what stands for one
 */

/**
 * The status's part that the frames move.
 * @typedef {{ frames: number, firstFrameTime: number | null }} FrameStatus
 */

export class FrameOutput {
  /**
   * @param {object} parts
   * @param {import("./viewer_events.js").ViewerEvents} parts.events
   * @param {{ consolePane: Pane, diagnosticsPane: Pane, keepBytes: number }} parts.panes
   * @param {FrameStatus} parts.status
   * @param {() => HTMLCanvasElement} parts.canvas  the view that draws the frames
   * @param {() => void} parts.firstShown  the start's first frame is shown, before
   *   "firstframe" is told
   */
  constructor({ events, panes, status, canvas, firstShown }) {
    this.events = events;
    this.status = status;
    this.canvas = canvas;
    this.firstShown = firstShown;
    this.frameCounter = new FrameCounter();
    // Frames written but not yet shown in the pane.
    this.framesWritten = 0;
    // Frames drawn whose picture has not been told of yet.
    this.framesUntold = 0;
    // Aborted when the next start replaces this one.
    this.startAbort = new AbortController();
    this.stdout = new ByteStream(panes.consolePane, panes.keepBytes, {
      onBytes: (bytes) => {
        const frames = this.frameCounter.count(bytes);
        this.framesWritten += frames;
        if (frames === 0) return;
        // Told once the viewer's call is over: at once by the input that
        // drew it, else (the first frame, one after a resize) when the
        // runtime's callback has ended.
        if (this.framesUntold === 0) queueMicrotask(() => this.tellFramesDrawn());
        this.framesUntold += frames;
      },
      onShown: () => this.showFrames(),
    });
    this.stderr = new ByteStream(panes.diagnosticsPane, panes.keepBytes);
  }

  // A new start, `generation`: the panes emptied, nothing counted, and the
  // last start's signal aborted.
  /** @param {number} generation */
  restart(generation) {
    this.startAbort.abort();
    this.startAbort = new AbortController();
    this.stdout.reset(generation);
    this.stderr.reset(generation);
    this.frameCounter = new FrameCounter();
    this.framesWritten = 0;
    this.framesUntold = 0;
    this.status.frames = 0;
  }

  // No start's output is taken any more.
  end() {
    this.startAbort.abort();
  }

  tellFramesDrawn() {
    const frames = this.framesUntold;
    this.framesUntold = 0;
    for (let n = 0; n < frames; ++n) this.events.emit("framedrawn", { canvas: this.canvas() });
  }

  // The frame count moves with what the pane shows.
  showFrames() {
    const frames = this.framesWritten;
    this.framesWritten = 0;
    if (frames === 0) return;
    const first = this.status.frames === 0;
    if (first && this.status.firstFrameTime === null) this.status.firstFrameTime = performance.now();
    this.status.frames += frames;
    this.events.emit("frames", { frames });
    if (first) {
      this.firstShown();
      this.events.emit("firstframe", { signal: this.startAbort.signal });
    }
  }

  // The frame an input drew is in the panes before anything else the input
  // starts (the event log, the link) has run.
  showNow() {
    this.stdout.showNow();
    this.stderr.showNow();
  }
}
