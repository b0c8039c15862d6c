// The view's keys and mouse, handed to the viewer's own callbacks in the
// desktop window's terms.
import { watchViewFocus, wheelUse } from "./embed_wheel.js";
import { kMaxButton, kPressed, kReleased, kRightButton } from "./toolkit_buttons.js";
import { attachTouch } from "./touch.js";
import { windowPixel } from "./window_coordinates.js";

// The character the toolkit's keyboard callback would get, or null for a key
// the viewer never sees (arrows, function keys) or leaves to the browser
// (shortcuts with Ctrl, Alt or Meta; Tab moves the focus on).
/** @type {Record<string, number>} */
const kNamedKeys = { Enter: 13, Escape: 27, Backspace: 8, Delete: 127 };
/** @param {KeyboardEvent} event */
function keyCharacter(event) {
  if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return null;
  if (event.key.length === 1) {
    const code = event.key.charCodeAt(0);
    return code < 256 ? code : null;
  }
  return Object.prototype.hasOwnProperty.call(kNamedKeys, event.key)
    ? kNamedKeys[event.key]
    : null;
}

/** @param {HTMLCanvasElement} canvas @param {MouseEvent} event */
function viewPixel(canvas, event) {
  return windowPixel(canvas, event.clientX, event.clientY);
}

// Mouse events that a touch gave rise to: the touch is handled as such.
/** @param {MouseEvent} event */
function fromTouch(event) {
  return /** @type {any} */ (event).sourceCapabilities?.firesTouchEvents === true;
}

// The wheel zooms as a right-button drag does: a tenth of the wheel's
// pixels is one window pixel of the drag, down zooming out; what is less
// than a whole pixel waits for the next turn.
const kWheelPixelsPerDragPixel = 10;
const kLinePixels = 40;
const kPagePixels = 800;
/** @param {WheelEvent} event */
function wheelPixels(event) {
  if (event.deltaMode === WheelEvent.DOM_DELTA_LINE) return event.deltaY * kLinePixels;
  if (event.deltaMode === WheelEvent.DOM_DELTA_PAGE) return event.deltaY * kPagePixels;
  return event.deltaY;
}

/**
 * Input on each start's canvas; a drag that began on the view goes on when
 * the pointer leaves it.
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./instance.js").Instance} parts.instance
 * @returns {{ dispose: () => void }}
 */
export function installInput({ events, instance }) {
  const { running, pressKey, mouseButton, mouseMotion } = instance;
  let heldButtons = 0; // bit per button held since a press on the view
  /** @type {HTMLCanvasElement | null} */
  let dragCanvas = null;
  /** @type {{ x: number, y: number } | null} */
  let lastMotion = null;
  let wheelRest = 0;
  const embedded = new URLSearchParams(location.search).has("embed");
  // The listeners on the current canvas.
  let canvasListeners = new AbortController();

  /** @param {HTMLCanvasElement} canvas @param {WheelEvent} event */
  function onWheel(canvas, event) {
    const use = wheelUse(event, viewAsked(canvas), embedded);
    if (use === "scroll") return;
    event.preventDefault();
    if (!running() || heldButtons !== 0 || use !== "zoom") return;
    wheelRest += wheelPixels(event) / kWheelPixelsPerDragPixel;
    const drag = Math.trunc(wheelRest);
    if (drag === 0) return;
    wheelRest -= drag;
    const p = viewPixel(canvas, event);
    mouseButton(kRightButton, kPressed, p.x, p.y);
    mouseMotion(p.x, p.y + drag);
    mouseButton(kRightButton, kReleased, p.x, p.y + drag);
  }

  /** @param {HTMLCanvasElement} canvas */
  function attachInput(canvas) {
    // A drag on the old view ends with it.
    heldButtons = 0;
    dragCanvas = null;
    lastMotion = null;
    wheelRest = 0;
    canvasListeners.abort();
    canvasListeners = new AbortController();
    const { signal } = canvasListeners;
    attachTouch(canvas, instance, signal);
    canvas.addEventListener("wheel", (event) => onWheel(canvas, event), {
      passive: false,
      signal,
    });
    canvas.addEventListener(
      "keydown",
      (event) => {
        const code = keyCharacter(event);
        if (code === null) return;
        event.preventDefault();
        pressKey(code);
      },
      { signal },
    );
    canvas.addEventListener(
      "mousedown",
      (event) => {
        // No focus change by the browser, no middle-button autoscroll.
        event.preventDefault();
        canvas.focus({ preventScroll: true });
        if (!running() || event.button > kMaxButton || fromTouch(event)) return;
        heldButtons |= 1 << event.button;
        dragCanvas = canvas;
        const p = viewPixel(canvas, event);
        lastMotion = p;
        mouseButton(event.button, kPressed, p.x, p.y);
      },
      { signal },
    );
    canvas.addEventListener("contextmenu", (event) => event.preventDefault(), { signal });
    canvas.addEventListener("auxclick", (event) => event.preventDefault(), { signal });
  }

  const windowListeners = new AbortController();
  const { signal } = windowListeners;
  const viewAsked = watchViewFocus(document, signal);
  window.addEventListener(
    "mousemove",
    (event) => {
      if (heldButtons === 0 || dragCanvas === null) return;
      // Buttons let go of outside the page, unseen.
      heldButtons &= event.buttons === 0 ? 0 : ~0;
      if (heldButtons === 0 || !running()) return;
      const p = viewPixel(dragCanvas, event);
      if (lastMotion !== null && p.x === lastMotion.x && p.y === lastMotion.y) return;
      lastMotion = p;
      mouseMotion(p.x, p.y);
    },
    { signal },
  );
  window.addEventListener(
    "mouseup",
    (event) => {
      if ((heldButtons & (1 << event.button)) === 0 || dragCanvas === null) return;
      heldButtons &= ~(1 << event.button);
      if (!running()) return;
      const p = viewPixel(dragCanvas, event);
      lastMotion = p;
      mouseButton(event.button, kReleased, p.x, p.y);
    },
    { signal },
  );
  const unsubscribe = events.on("freshcanvas", ({ canvas }) => attachInput(canvas));

  return {
    dispose() {
      unsubscribe();
      canvasListeners.abort();
      windowListeners.abort();
    },
  };
}
