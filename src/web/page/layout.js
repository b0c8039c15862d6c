// The canvas's drawing buffer follows its size on screen times the pixel
// density, so lines stay sharp on a dense screen; the layout (page.css)
// keeps the canvas at 4:3, as the projection is.

// The largest drawing buffer asked for: 4:3 and within what every WebGL
// implementation offers, at a memory cost a phone bears.
const kMaxWidth = 3200;
const kMaxHeight = 2400;

// The drawing buffer for the canvas as it is laid out: its device pixels,
// whole, at least 1 x 1, and within the bound (scaled down at 4:3).
function bufferSizeFor(cssWidth, cssHeight, deviceWidth, deviceHeight) {
  let width = deviceWidth ?? Math.round(cssWidth * window.devicePixelRatio);
  let height = deviceHeight ?? Math.round(cssHeight * window.devicePixelRatio);
  if (width > kMaxWidth || height > kMaxHeight) {
    const scale = Math.min(kMaxWidth / width, kMaxHeight / height);
    width = Math.floor(width * scale);
    height = Math.floor(height * scale);
  }
  return [Math.max(1, width), Math.max(1, height)];
}

function currentSize(canvas) {
  const rect = canvas.getBoundingClientRect();
  return bufferSizeFor(rect.width, rect.height);
}

function resizeBuffer(canvas, [width, height]) {
  if (canvas.width === width && canvas.height === height) return false;
  canvas.width = width;
  canvas.height = height;
  return true;
}

let observer = null;
let wanted = [800, 600];

// The drawing buffer that the layout asks for now, as [width, height].
export function wantedSize() {
  return wanted;
}

// Gives `canvas` the drawing buffer its layout asks for now, and from then
// on whenever its size on screen or the pixel density changes (a phone
// turned, a window resized, a page zoomed), calling `resized(width,
// height)` after each change. A canvas watched before is no longer.
export function fitCanvas(canvas, resized) {
  observer?.disconnect();
  wanted = currentSize(canvas);
  resizeBuffer(canvas, wanted);
  observer = new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    const device = entry.devicePixelContentBoxSize?.[0];
    const size = bufferSizeFor(
      entry.contentRect.width,
      entry.contentRect.height,
      device?.inlineSize,
      device?.blockSize,
    );
    wanted = size;
    if (resizeBuffer(canvas, size)) resized(canvas.width, canvas.height);
  });
  try {
    observer.observe(canvas, { box: "device-pixel-content-box" });
  } catch (error) {
    // A browser without device-pixel boxes measures CSS pixels.
    observer.observe(canvas);
  }
}
