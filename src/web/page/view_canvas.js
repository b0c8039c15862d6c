// The view's canvas: a fresh one for every start, since a new instance must
// not inherit the old one's GL context or listeners, with the context the
// page makes for it.
import { fitCanvas } from "./layout.js";
import { elementById } from "./page_elements.js";

export class ViewCanvas {
  /**
   * @param {import("./viewer_events.js").ViewerEvents} events  told of each
   *   fresh canvas ("freshcanvas")
   * @param {Document} [root]
   */
  constructor(events, root = document) {
    this.events = events;
    this.root = root;
    /** @type {WebGLRenderingContext | null} the current canvas's context */
    this.context = null;
  }

  // The view as it is now.
  current() {
    return elementById(this.root, "view", HTMLCanvasElement);
  }

  // The browser keeps a few contexts alive, and says so as it drops the
  // oldest: a replaced instance's is let go of at once.
  loseContext() {
    this.context?.getExtension("WEBGL_lose_context")?.loseContext();
    this.context = null;
  }

  /**
   * A fresh canvas in place of the current one, fitted to its layout, with
   * `resized(width, height)` told of each change of its drawing buffer; null
   * where the browser gives no WebGL.
   * @param {(width: number, height: number) => void} resized
   * @returns {HTMLCanvasElement | null}
   */
  fresh(resized) {
    this.loseContext();
    const old = this.current();
    const canvas = /** @type {HTMLCanvasElement} */ (old.cloneNode(false));
    old.replaceWith(canvas);
    this.events.emit("freshcanvas", { canvas });
    // The canvas stays readable after a frame (tests read it back, the
    // picture is saved from it): the context is made here with
    // preserveDrawingBuffer before emscripten asks for one, and getContext
    // then returns this one. The other attributes are those emscripten's GLUT
    // asks for with the viewer's display mode.
    this.context = canvas.getContext("webgl", {
      alpha: false,
      depth: true,
      stencil: false,
      antialias: false,
      preserveDrawingBuffer: true,
    });
    if (this.context === null) return null;
    fitCanvas(canvas, resized);
    return canvas;
  }
}
