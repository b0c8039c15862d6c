// The view's canvas: a fresh one for every start, since a new instance must
// not inherit the old one's GL context or listeners, with the context the
// page makes for it. A fresh context shows black until its first frame, so
// the last canvas that drew stays over the new one, showing its picture,
// until the new one has drawn (or its start has failed).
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
    // Whether the current canvas shows a picture: the page's own canvas
    // shows the view's white until the first start's first frame.
    this.drawn = true;
    /** @type {{ canvas: HTMLCanvasElement, context: WebGLRenderingContext | null } | null}
     *  the last canvas that drew, over the current one until it draws */
    this.last = null;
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

  // The current canvas has drawn its frame: the last picture goes.
  shown() {
    this.drawn = true;
    this.dropLastPicture();
  }

  dropLastPicture() {
    if (this.last === null) return;
    this.last.context?.getExtension("WEBGL_lose_context")?.loseContext();
    this.last.canvas.remove();
    this.last = null;
  }

  // The current canvas, which has drawn, stays where it is on screen as a
  // picture: out of the layout, the input and the accessibility tree.
  /** @param {HTMLCanvasElement} canvas */
  keepAsLastPicture(canvas) {
    this.dropLastPicture();
    this.last = { canvas, context: this.context };
    this.context = null;
    canvas.removeAttribute("id");
    canvas.removeAttribute("tabindex");
    canvas.removeAttribute("aria-label");
    canvas.removeAttribute("aria-describedby");
    canvas.setAttribute("aria-hidden", "true");
    canvas.classList.add("last-picture");
  }

  // The last picture laid over the current canvas.
  placeLastPicture() {
    if (this.last === null) return;
    const under = this.current();
    Object.assign(this.last.canvas.style, {
      left: `${under.offsetLeft}px`,
      top: `${under.offsetTop}px`,
      width: `${under.offsetWidth}px`,
      height: `${under.offsetHeight}px`,
    });
  }

  /**
   * A fresh canvas in place of the current one, fitted to its layout, with
   * `resized(width, height)` told of each change of its drawing buffer; null
   * where the browser gives no WebGL.
   * @param {(width: number, height: number) => void} resized
   * @returns {HTMLCanvasElement | null}
   */
  fresh(resized) {
    const old = this.current();
    const canvas = /** @type {HTMLCanvasElement} */ (old.cloneNode(false));
    canvas.classList.remove("last-picture");
    if (this.drawn) {
      this.keepAsLastPicture(old);
      old.before(canvas);
    } else {
      this.loseContext();
      old.replaceWith(canvas);
    }
    this.drawn = false;
    this.placeLastPicture();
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
    if (this.context === null) {
      this.dropLastPicture();
      return null;
    }
    fitCanvas(canvas, (width, height) => {
      this.placeLastPicture();
      resized(width, height);
    });
    return canvas;
  }

  // The current canvas and the last picture let go of.
  dispose() {
    this.loseContext();
    this.dropLastPicture();
  }
}
