// The running program's frame in words and sound (the web layer's
// accessible_exports.cpp): each call reads the frame the viewer's state
// asks for now.

/**
 * The exports the calls below use, beside the module's others.
 * @typedef {object} FrameExports
 * @property {(compare: number) => number} _quadrivueDescribeRest
 * @property {() => number} _quadrivueRestChange
 * @property {() => number} _quadrivueCageStrips
 * @property {(strip: number) => number} _quadrivueCageStripLength
 * @property {(strip: number) => number} _quadrivueDescribeStrip
 * @property {(strip: number, point: number) => number} _quadrivueDescribeCagePoint
 * @property {(strip: number, point: number) => number} _quadrivueCagePointPlace
 * @property {() => number} _quadrivueSoundTrace
 * @property {() => number} _quadrivueSoundFrames
 * @property {Int16Array} HEAP16
 * @property {(pointer: number) => string} UTF8ToString
 */

/**
 * @typedef {object} FrameWords
 * @property {(compare: boolean) => { frame: string, change: string }} describeRest
 *   the frame now, and with `compare` what changed since the last rest
 * @property {() => number} strips
 * @property {(strip: number) => number} stripLength
 * @property {(strip: number) => string} stripWords
 * @property {(strip: number, point: number) => string} pointWords
 * @property {(strip: number, point: number) => { x: number, y: number, inDepth: boolean } | null} pointPlace
 * @property {() => Int16Array} soundTrace  a copy of the trace's samples
 */

/**
 * @param {import("./quadrivue_module.js").QuadrivueModule} module
 * @returns {FrameWords}
 */
export function frameWords(module) {
  const program = /** @type {FrameExports} */ (/** @type {unknown} */ (module));
  const text = (/** @type {number} */ pointer) => program.UTF8ToString(pointer);
  return {
    describeRest(compare) {
      const frame = text(program._quadrivueDescribeRest(compare ? 1 : 0));
      return { frame, change: text(program._quadrivueRestChange()) };
    },
    strips: () => program._quadrivueCageStrips(),
    stripLength: (strip) => program._quadrivueCageStripLength(strip),
    stripWords: (strip) => text(program._quadrivueDescribeStrip(strip)),
    pointWords: (strip, point) => text(program._quadrivueDescribeCagePoint(strip, point)),
    pointPlace(strip, point) {
      const json = text(program._quadrivueCagePointPlace(strip, point));
      return json === "" ? null : JSON.parse(json);
    },
    soundTrace() {
      const pointer = program._quadrivueSoundTrace();
      const length = 2 * program._quadrivueSoundFrames();
      // The heap may have grown while the trace was made: its view now.
      return program.HEAP16.slice(pointer >> 1, (pointer >> 1) + length);
    },
  };
}
