// Touch on the view, as the desktop's mouse drags: one finger is the left
// button (orbit); two fingers are the right button when they pinch (zoom:
// the eye's distance follows the ratio of the fingers' distances, so
// spreading them zooms in; pinch_zoom.js) or the middle button when they
// move together (pan, with their midpoint). What a
// two-finger gesture is, is settled once, by which changed more first, and
// holds until a finger lifts. Positions are window pixels. The fingers'
// moves are gathered over an animation frame and passed on as at most one
// motion (one frame drawn), so two fingers moved at once are one movement.
import { kLeftButton, kMiddleButton, kPressed, kReleased, kRightButton } from "./toolkit_buttons.js";
import { PinchZoom } from "./pinch_zoom.js";
import { kPixelsPerPanStep } from "./shared_facts.js";
import { pixelOf, windowPoint } from "./window_coordinates.js";

// How far (window pixels) the distance or the midpoint of two fingers must
// change before the gesture is taken for a pinch or a pan.
const kSettle = 6;
// The viewer pans by whole steps of one movement, so a pan's movements are
// passed on in whole steps, the rest kept for the next: a slow drag of many
// small moves still pans.
const kPanPart = kPixelsPerPanStep;

/** @typedef {{ x: number, y: number }} Point */
/** @typedef {{ button: number, last: Point }} Drag */
/**
 * A drag of one finger, and where the finger is now.
 * @typedef {{ two: false, drag: Drag, finger: () => Point }} OneFinger
 */
/**
 * Two fingers: where they began, their drag once they have moved enough to
 * tell a pinch from a pan, and a pinch's zoom.
 * @typedef {{ two: true, start: { mid: Point, distance: number }, drag: Drag | null,
 *   pinch: boolean, zoom: import("./pinch_zoom.js").PinchZoom | null }} TwoFingers
 */

/**
 * Touch on `canvas` until `signal` is aborted.
 * @param {HTMLCanvasElement} canvas
 * @param {import("./instance.js").Instance} input
 * @param {AbortSignal} signal
 */
export function attachTouch(canvas, input, signal) {
  /** @type {Map<number, { x: number, y: number }>} pointerId -> window point (floats) */
  const fingers = new Map();
  /** @type {OneFinger | TwoFingers | null} */
  let gesture = null;
  // Once a gesture is over, the fingers left on the view do nothing until all
  // have lifted.
  let spent = false;

  function twoFingers() {
    const [a, b] = fingers.values();
    return {
      mid: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 },
      distance: Math.hypot(b.x - a.x, b.y - a.y),
    };
  }


  // A drag of the toolkit's `button` from window pixel `from`.
  /** @param {number} button @param {Point} from @returns {Drag} */
  function beginDrag(button, from) {
    input.mouseButton(button, kPressed, from.x, from.y);
    return { button, last: from };
  }

  /** @param {Drag} drag @param {Point} to */
  function moveDrag(drag, to) {
    if (to.x === drag.last.x && to.y === drag.last.y) return;
    drag.last = to;
    input.mouseMotion(to.x, to.y);
  }

  /** @param {Drag | null} drag */
  function endDrag(drag) {
    if (drag !== null) input.mouseButton(drag.button, kReleased, drag.last.x, drag.last.y);
  }

  /** @param {number} from @param {number} to */
  function wholeParts(from, to) {
    return from + kPanPart * Math.trunc((to - from) / kPanPart);
  }

  /** @param {TwoFingers} two */
  function moveTwoFingers(two) {
    const now = twoFingers();
    const start = two.start;
    const grown = now.distance - start.distance;
    const travelled = Math.hypot(now.mid.x - start.mid.x, now.mid.y - start.mid.y);
    if (two.drag === null) {
      if (Math.max(Math.abs(grown), travelled) < kSettle) return;
      two.pinch = Math.abs(grown) > travelled;
      two.drag = beginDrag(two.pinch ? kRightButton : kMiddleButton, pixelOf(start.mid));
    }
    const drag = two.drag;
    const last = drag.last;
    if (two.pinch) {
      two.zoom ??= new PinchZoom(start.distance);
      moveDrag(drag, { x: last.x, y: last.y - two.zoom.next(now.distance) });
    } else {
      const to = pixelOf(now.mid);
      moveDrag(drag, { x: wholeParts(last.x, to.x), y: wholeParts(last.y, to.y) });
    }
  }

  let moved = false;

  // Passes on where the fingers have gone since the last motion.
  function applyMoves() {
    if (!moved) return;
    moved = false;
    if (gesture === null || !input.running()) return;
    if (!gesture.two) moveDrag(gesture.drag, pixelOf(gesture.finger()));
    else if (fingers.size === 2) moveTwoFingers(gesture);
  }

  function endGesture() {
    if (gesture !== null) endDrag(gesture.drag);
    gesture = null;
  }

  /** @param {PointerEvent} event */
  function onDown(event) {
    if (event.pointerType !== "touch") return;
    // No mouse events made up from the touch; the browser's own gestures are
    // kept off the view by its touch-action (page.css).
    event.preventDefault();
    canvas.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    applyMoves();
    const id = event.pointerId;
    const down = windowPoint(canvas, event.clientX, event.clientY);
    fingers.set(id, down);
    if (!input.running() || spent) return;
    if (fingers.size === 1) {
      gesture = {
        two: false,
        drag: beginDrag(kLeftButton, pixelOf(down)),
        // (Once the finger has lifted, the gesture is over.)
        finger: () => fingers.get(id) ?? down,
      };
    } else if (fingers.size === 2) {
      endGesture();
      gesture = { two: true, start: twoFingers(), drag: null, pinch: false, zoom: null };
    }
  }

  /** @param {PointerEvent} event */
  function onMove(event) {
    if (!fingers.has(event.pointerId)) return;
    fingers.set(event.pointerId, windowPoint(canvas, event.clientX, event.clientY));
    if (moved) return;
    moved = true;
    requestAnimationFrame(applyMoves);
  }

  /** @param {PointerEvent} event */
  function onUp(event) {
    if (!fingers.has(event.pointerId)) return;
    applyMoves();
    fingers.delete(event.pointerId);
    if (gesture !== null && input.running()) endGesture();
    gesture = null;
    spent = fingers.size > 0;
  }

  canvas.addEventListener("pointerdown", onDown, { signal });
  canvas.addEventListener("pointermove", onMove, { signal });
  canvas.addEventListener("pointerup", onUp, { signal });
  canvas.addEventListener("pointercancel", onUp, { signal });
  // A move still waiting for its animation frame is of the old view.
  signal.addEventListener("abort", () => {
    fingers.clear();
    gesture = null;
    moved = false;
  });
}
