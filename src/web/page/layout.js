// The canvas's drawing buffer follows its size on screen times the pixel
// density, so lines stay sharp on a dense screen; the layout (page.css)
// keeps the canvas at 4:3, as the projection is.
import { kWindowHeight, kWindowWidth } from "./shared_facts.js";

// The largest drawing buffer asked for: 4:3 and within what every WebGL
// implementation offers, at a memory cost a phone bears.
const kMaxWidth = 3200;
const kMaxHeight = 2400;

// The drawing buffer for a canvas laid out at cssWidth x cssHeight: its
// device pixels, whole, at least 1 x 1, and within the bound (scaled down at
// 4:3).
/** @param {number} cssWidth @param {number} cssHeight @returns {[number, number]} */
function bufferSizeFor(cssWidth, cssHeight) {
  let width = Math.round(cssWidth * window.devicePixelRatio);
  let height = Math.round(cssHeight * window.devicePixelRatio);
  if (width > kMaxWidth || height > kMaxHeight) {
    const scale = Math.min(kMaxWidth / width, kMaxHeight / height);
    width = Math.floor(width * scale);
    height = Math.floor(height * scale);
  }
  return [Math.max(1, width), Math.max(1, height)];
}

/** @type {ResizeObserver | null} */
let observer = null;
/** @type {{ query: MediaQueryList, listener: () => void } | null} */
let densityQuery = null;
/** @type {[number, number]} */
let wanted = [kWindowWidth, kWindowHeight];

// The drawing buffer that the layout asks for now, as [width, height].
export function wantedSize() {
  return wanted;
}

// Gives `canvas` the drawing buffer its layout asks for now, and from then
// on whenever its size on screen or the pixel density changes (a phone
// turned, a window resized, the page zoomed), calling `resized(width,
// height)` after each change. A canvas watched before is no longer.
/**
 * @param {HTMLCanvasElement} canvas
 * @param {(width: number, height: number) => void} resized
 */
export function fitCanvas(canvas, resized) {
  const refit = () => {
    const rect = canvas.getBoundingClientRect();
    wanted = bufferSizeFor(rect.width, rect.height);
    if (canvas.width === wanted[0] && canvas.height === wanted[1]) return false;
    [canvas.width, canvas.height] = wanted;
    return true;
  };
  const onChange = () => {
    if (refit()) resized(canvas.width, canvas.height);
  };
  observer?.disconnect();
  refit();
  observer = new ResizeObserver(onChange);
  observer.observe(canvas);
  watchDensity(onChange);
}

// A change of devicePixelRatio (the page zoomed, the window moved to another
// screen) leaves the CSS size as it was.
/** @param {() => void} onChange */
function watchDensity(onChange) {
  densityQuery?.query.removeEventListener("change", densityQuery.listener);
  const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
  const listener = () => {
    onChange();
    watchDensity(onChange);
  };
  query.addEventListener("change", listener);
  densityQuery = { query, listener };
}
