// Positions on the view in the desktop window's pixels: 800 x 600 however
// large the view is on screen, origin at the top left, y downward.
import { kWindowHeight, kWindowWidth } from "./shared_facts.js";

// Where the client point (clientX, clientY) lies on `canvas`, in window
// pixels as floats; outside the view during a drag, as in the desktop window.
/** @param {Element} canvas @param {number} clientX @param {number} clientY */
export function windowPoint(canvas, clientX, clientY) {
  const rect = canvas.getBoundingClientRect();
  return {
    x: ((clientX - rect.left) * kWindowWidth) / rect.width,
    y: ((clientY - rect.top) * kWindowHeight) / rect.height,
  };
}

// The window pixel that holds the point `p` (window pixels as floats).
/** @param {{ x: number, y: number }} p */
export function pixelOf(p) {
  return { x: Math.floor(p.x), y: Math.floor(p.y) };
}

// The window pixel that holds the client point.
/** @param {Element} canvas @param {number} clientX @param {number} clientY */
export function windowPixel(canvas, clientX, clientY) {
  return pixelOf(windowPoint(canvas, clientX, clientY));
}
