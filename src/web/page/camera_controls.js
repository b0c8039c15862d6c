// The camera without dragging: with the view focused, the arrows orbit,
// Shift+arrows pan and Page Up / Page Down zoom in / out, and the camera
// buttons beside the view do the same with a single tap. They are the
// page's own, not the viewer's keys: each is sent to the viewer as the one
// drag it stands for (a press at the window's centre, one movement and a
// release, as quadrivue-render plays --orbit, --pan and --zoom), so the
// event log and the link keep it as that drag.
import { allElements, dataOf } from "./page_elements.js";
import { kPixelsPerPanStep, kPixelsPerRadian } from "./shared_facts.js";

/** @typedef {import("./viewer_events.js").ViewerEvent} ViewerEvent */

// 0.1 radian.
export const kOrbitPixels = kPixelsPerRadian / 10;
// One step of the viewer's pan (0.1).
export const kPanPixels = kPixelsPerPanStep;
// A right drag of P pixels upward moves the eye P percent of the way.
export const kZoomPercent = 10;

/** @type {Readonly<Record<string, ViewerEvent>>} by the buttons' data-camera */
export const kCameraMoves = Object.freeze({
  "orbit-left": { orbit: [-kOrbitPixels, 0] },
  "orbit-right": { orbit: [kOrbitPixels, 0] },
  "orbit-up": { orbit: [0, -kOrbitPixels] },
  "orbit-down": { orbit: [0, kOrbitPixels] },
  "pan-left": { pan: [-kPanPixels, 0] },
  "pan-right": { pan: [kPanPixels, 0] },
  "pan-up": { pan: [0, -kPanPixels] },
  "pan-down": { pan: [0, kPanPixels] },
  "zoom-in": { zoom: kZoomPercent },
  "zoom-out": { zoom: -kZoomPercent },
});

/** @type {Readonly<Record<string, string>>} */
const kArrows = { ArrowLeft: "left", ArrowRight: "right", ArrowUp: "up", ArrowDown: "down" };

/**
 * The camera move a key press on the view stands for, or null: shortcuts
 * with Ctrl, Alt or Meta stay the browser's.
 * @param {{ key: string, shiftKey: boolean, ctrlKey: boolean, altKey: boolean,
 *   metaKey: boolean }} event
 * @returns {string | null} a key of kCameraMoves
 */
export function cameraMoveOfKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  if (Object.prototype.hasOwnProperty.call(kArrows, event.key)) {
    return `${event.shiftKey ? "pan" : "orbit"}-${kArrows[event.key]}`;
  }
  if (event.key === "PageUp") return "zoom-in";
  if (event.key === "PageDown") return "zoom-out";
  return null;
}

/**
 * The arrows and the page keys on each start's view, and the camera buttons.
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {(event: ViewerEvent) => void} parts.play  sends one drag to the viewer
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installCameraControls({ events, play, root = document }) {
  const controller = new AbortController();
  let canvasListeners = new AbortController();
  const unsubscribe = events.on("freshcanvas", ({ canvas }) => {
    canvasListeners.abort();
    canvasListeners = new AbortController();
    canvas.addEventListener(
      "keydown",
      (event) => {
        const move = cameraMoveOfKey(event);
        if (move === null) return;
        // Neither the page's scrolling nor the viewer's key callback.
        event.preventDefault();
        play(kCameraMoves[move]);
      },
      { signal: canvasListeners.signal },
    );
  });
  // A button keeps the focus, so that it can be pressed again from the
  // keyboard; the view's own keys are the arrows.
  for (const button of allElements(root, "button[data-camera]", HTMLElement)) {
    const move = kCameraMoves[dataOf(button, "camera")];
    button.addEventListener("click", () => play(move), { signal: controller.signal });
  }
  return {
    dispose() {
      unsubscribe();
      canvasListeners.abort();
      controller.abort();
    },
  };
}
