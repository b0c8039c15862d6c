// Geometric agreement of two pictures of the same view drawn by different
// rasterisers (desktop Mesa with wide lines, WebGL with one-pixel lines):
// each colour of the scene is a mask, and a mask's pixels count as agreeing
// when the other picture has a pixel of the same colour within a small
// distance.
import { PNG } from 'pngjs';

/** @typedef {{ width: number, height: number, rgba: Buffer }} Image */
/** @typedef {{ width: number, height: number, bits: Uint8Array, count: number }} Mask */

/** @param {Uint8Array} png @returns {Image} */
function decode(png) {
  const image = PNG.sync.read(png);
  return { width: image.width, height: image.height, rgba: image.data };
}

// The scene's colours; anti-aliased edges fall in none of them.
/** @type {Record<string, (r: number, g: number, b: number) => boolean>} */
const COLOURS = {
  dark: (r, g, b) => r < 96 && g < 96 && b < 96, // the meridian (black), the grid (dark grey)
  red: (r, g, b) => r >= 160 && g < 96 && b < 96,
  green: (r, g, b) => g >= 160 && r < 96 && b < 96,
  blue: (r, g, b) => b >= 160 && r < 96 && g < 96,
  magenta: (r, g, b) => r >= 160 && b >= 160 && g < 96,
};

/** @param {Image} image @param {string} colour @returns {Mask} */
function mask(image, colour) {
  const test = COLOURS[colour];
  const out = new Uint8Array(image.width * image.height);
  let count = 0;
  for (let i = 0; i < out.length; ++i) {
    const p = i * 4;
    if (test(image.rgba[p], image.rgba[p + 1], image.rgba[p + 2])) {
      out[i] = 1;
      ++count;
    }
  }
  return { width: image.width, height: image.height, bits: out, count };
}

// Every pixel within `radius` (in x and in y) of a set pixel.
/** @param {Mask} m @param {number} radius */
function dilate(m, radius) {
  const { width, height } = m;
  const across = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if (!m.bits[y * width + x]) continue;
      for (let k = Math.max(0, x - radius); k <= Math.min(width - 1, x + radius); ++k) {
        across[y * width + k] = 1;
      }
    }
  }
  const out = new Uint8Array(width * height);
  for (let x = 0; x < width; ++x) {
    for (let y = 0; y < height; ++y) {
      if (!across[y * width + x]) continue;
      for (let k = Math.max(0, y - radius); k <= Math.min(height - 1, y + radius); ++k) {
        out[k * width + x] = 1;
      }
    }
  }
  return out;
}

// Share of m's pixels that lie within the dilated other mask.
/** @param {Mask} m @param {Uint8Array} near */
function shareNear(m, near) {
  if (m.count === 0) return 1;
  let hits = 0;
  for (let i = 0; i < m.bits.length; ++i) if (m.bits[i] && near[i]) ++hits;
  return hits / m.count;
}

// m without the pixels that `other` sets.
/** @param {Mask} m @param {Uint8Array} other @returns {Mask} */
function without(m, other) {
  const bits = new Uint8Array(m.bits.length);
  let count = 0;
  for (let i = 0; i < bits.length; ++i) {
    if (m.bits[i] && !other[i]) {
      bits[i] = 1;
      ++count;
    }
  }
  return { width: m.width, height: m.height, bits, count };
}

// For each colour: the pixel counts of both pictures and the share of each
// picture's pixels within `radius` of the other's.
//
// A wide coloured line of the desktop that runs along a dark one of equal
// depth (an axis on its grid line) keeps the dark line at its centre and
// shows its colour only beside it; a one-pixel line shows the dark line
// alone. So the desktop's coloured pixels next to its dark ones are not
// asked of the other picture (`expectedClear` counts the rest).
/**
 * @param {Uint8Array} expectedPng @param {Uint8Array} actualPng
 * @returns {Record<string, { expected: number, expectedClear: number, actual: number,
 *   expectedNearActual: number, actualNearExpected: number }>}
 */
function agreement(expectedPng, actualPng, radius = 2) {
  const expected = decode(expectedPng);
  const actual = decode(actualPng);
  if (expected.width !== actual.width || expected.height !== actual.height) {
    throw new Error(
      `picture sizes differ: ${expected.width}x${expected.height} and ` +
        `${actual.width}x${actual.height}`,
    );
  }
  /** @type {ReturnType<typeof agreement>} */
  const result = {};
  const nextToDark = dilate(mask(expected, 'dark'), 1);
  for (const colour of Object.keys(COLOURS)) {
    const e = mask(expected, colour);
    const a = mask(actual, colour);
    const clear = colour === 'dark' ? e : without(e, nextToDark);
    result[colour] = {
      expected: e.count,
      expectedClear: clear.count,
      actual: a.count,
      expectedNearActual: shareNear(clear, dilate(a, radius)),
      actualNearExpected: shareNear(a, dilate(e, radius)),
    };
  }
  return result;
}

// A PNG of `png` brought to width x height, each pixel the darkest of the
// source pixels it covers: a one-pixel line of a denser picture stays
// whole and keeps its colour.
/** @param {Uint8Array} png @param {number} width @param {number} height */
function reduce(png, width, height) {
  const source = decode(png);
  const out = new PNG({ width, height });
  for (let y = 0; y < height; ++y) {
    const y0 = Math.floor((y * source.height) / height);
    const y1 = Math.max(y0 + 1, Math.floor(((y + 1) * source.height) / height));
    for (let x = 0; x < width; ++x) {
      const x0 = Math.floor((x * source.width) / width);
      const x1 = Math.max(x0 + 1, Math.floor(((x + 1) * source.width) / width));
      let best = -1;
      let darkness = Infinity;
      for (let sy = y0; sy < y1; ++sy) {
        for (let sx = x0; sx < x1; ++sx) {
          const p = (sy * source.width + sx) * 4;
          const sum = source.rgba[p] + source.rgba[p + 1] + source.rgba[p + 2];
          if (sum < darkness) {
            darkness = sum;
            best = p;
          }
        }
      }
      source.rgba.copy(out.data, (y * width + x) * 4, best, best + 4);
    }
  }
  return PNG.sync.write(out);
}

export { agreement, decode, reduce, COLOURS };
