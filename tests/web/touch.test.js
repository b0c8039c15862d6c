// Touch and the wheel on the view, sent as real input events, against
// quadrivue-render's drags of the same amounts in window pixels.
//
// How the page turns a gesture into drags (what the expectations below are
// computed by): a point's window position is its offset in the view's box
// scaled to 800 x 600, a float, and its pixel that position's floor. One
// finger is a left drag between the pixels. Two fingers are either a pinch,
// a right drag upward by the whole percentage that changes the eye's
// distance by the ratio of theirs (one move from d0 to d apart: 100 (1 -
// d0 / d), rounded), or a pan, a middle drag of their midpoint's pixel, passed on in
// whole parts of 10 pixels; which of the two is settled by what changes more
// first. The moves of one animation frame are one motion. A wheel turn is a
// right drag of a tenth of its pixels, downward for a turn down.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { PHONE } from './lib/page.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const DEFAULT = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'));

/** @typedef {{ x: number, y: number }} Point */
/** @typedef {{ x: number, y: number, width: number, height: number }} Box */

/** @param {Box} box @param {Point} p @returns {Point} */
function windowPoint(box, p) {
  return { x: ((p.x - box.x) * 800) / box.width, y: ((p.y - box.y) * 600) / box.height };
}

/** @param {Point} p @returns {Point} */
function pixel(p) {
  return { x: Math.floor(p.x), y: Math.floor(p.y) };
}

/** @param {Point} a @param {Point} b @returns {Point} */
function midpoint(a, b) {
  return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
}

// A point of the view in CSS pixels at a quarter-pixel offset from its
// centre, exact in the single precision the browser keeps touches in.
/** @param {Box} box @param {number} dx @param {number} dy @returns {Point} */
function nearCentre(box, dx, dy) {
  return { x: box.x + Math.round(box.width / 2) + dx, y: box.y + Math.round(box.height / 2) + dy };
}

// Waits for the page's next animation frame, by which it has passed on the
// moves sent before.
/** @param {ViewerPage} page */
function nextFrame(page) {
  return page.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
}

// Fingers put down at steps[0], moved through the later steps (all fingers
// in one event each), then lifted.
/** @param {ViewerPage} page @param {Point[][]} steps */
async function gesture(page, steps) {
  await page.touch('touchStart', steps[0]);
  for (const fingers of steps.slice(1)) {
    await page.touch('touchMove', fingers);
    await nextFrame(page);
  }
  await page.touch('touchEnd', []);
}

// The page after the gesture against the renderer after `drags`; `frames`
// frames drawn by the gesture.
/** @param {ViewerPage} page @param {import('../../src/web/page/viewer_events.js').ViewerEvent[]} drags */
async function assertLikeRenderer(page, drags) {
  await page.waitFor(1, 1 + drags.length);
  const expected = await render(DEFAULT, drags);
  assert.equal(await page.console(), expected.stdout);
  assert.deepEqual(await page.state(), { starts: 1, frames: 1 + drags.length });
  assert.deepEqual(page.errors, []);
}

/** @param {(page: ViewerPage, box: Box) => Promise<void>} body */
async function onPhone(body) {
  const page = await served.open('', { viewport: PHONE });
  try {
    await page.waitFor(1, 1);
    await body(page, await page.canvasBox());
  } finally {
    await page.close();
  }
}

describe('touch on a phone', () => {
  test('one finger dragging is the left-button drag (orbit)', async () => {
    await onPhone(async (page, box) => {
      const from = nearCentre(box, -20.25, 10.5);
      const to = nearCentre(box, 35.75, -27.25);
      await gesture(page, [[from], [to]]);
      const [a, b] = [pixel(windowPoint(box, from)), pixel(windowPoint(box, to))];
      await assertLikeRenderer(page, [{ orbit: [b.x - a.x, b.y - a.y] }]);
    });
  });

  test('two fingers spreading are the right-button drag upward by their ratio (zoom in)', async () => {
    await onPhone(async (page, box) => {
      const start = [nearCentre(box, -30, 0.5), nearCentre(box, 30, -0.5)];
      const end = [nearCentre(box, -52.25, 4.5), nearCentre(box, 52.25, -4.5)];
      await gesture(page, [start, end]);
      const distance = (/** @type {{ x: number, y: number }[]} */ [a, b]) => {
        const [p, q] = [windowPoint(box, a), windowPoint(box, b)];
        return Math.hypot(q.x - p.x, q.y - p.y);
      };
      const percent = Math.round(100 * (1 - distance(start) / distance(end)));
      assert.ok(percent > 20, `the fingers spread to ${distance(end) / distance(start)} times`);
      await assertLikeRenderer(page, [{ zoom: percent }]);
    });
  });

  test('two fingers pinching together are the right-button drag downward by their ratio', async () => {
    await onPhone(async (page, box) => {
      const start = [nearCentre(box, -60, 0), nearCentre(box, 60, 0)];
      const end = [nearCentre(box, -41.5, 0), nearCentre(box, 41.5, 0)];
      await gesture(page, [start, end]);
      const width = (/** @type {{ x: number, y: number }[]} */ [a, b]) =>
        windowPoint(box, b).x - windowPoint(box, a).x;
      await assertLikeRenderer(page, [{ zoom: Math.round(100 * (1 - width(start) / width(end))) }]);
    });
  });

  test('two fingers moving together are the middle-button drag (pan)', async () => {
    await onPhone(async (page, box) => {
      const start = [nearCentre(box, -30, 0), nearCentre(box, 30, 0)];
      const end = start.map((p) => ({ x: p.x - 31.25, y: p.y + 17.5 }));
      await gesture(page, [start, end]);
      const mid = (/** @type {Point[]} */ fingers) =>
        pixel(midpoint(windowPoint(box, fingers[0]), windowPoint(box, fingers[1])));
      const [a, b] = [mid(start), mid(end)];
      assert.ok(Math.abs(b.x - a.x) >= 60, 'a pan of several tenths');
      await assertLikeRenderer(page, [{ pan: [b.x - a.x, b.y - a.y] }]);
    });
  });

  test('a slow two-finger pan, each move under 10 window pixels, still pans', async () => {
    await onPhone(async (page, box) => {
      const start = [nearCentre(box, -40, 0), nearCentre(box, 40, 0)];
      const steps = [start];
      for (let k = 1; k <= 30; ++k) steps.push(start.map((p) => ({ x: p.x - 1.5 * k, y: p.y })));
      await gesture(page, steps);
      const mid = (/** @type {Point[]} */ fingers) =>
        pixel(midpoint(windowPoint(box, fingers[0]), windowPoint(box, fingers[1]))).x;
      const step = mid(steps[1]) - mid(steps[0]);
      assert.ok(step > -10 && step < 0, `one move is ${step} window pixels`);
      // Every whole 10 pixels the midpoint travelled is one motion of 10.
      const parts = Math.trunc((mid(steps.at(-1)) - mid(start)) / -10);
      assert.ok(parts >= 5, `${parts} parts of 10 pixels`);
      await assertLikeRenderer(page, Array(parts).fill({ pan: [-10, 0] }));
    });
  });

  test("the toolkit's own touch handling is gone: a tap draws nothing", async () => {
    await onPhone(async (page, box) => {
      const at = nearCentre(box, 10, 10);
      await gesture(page, [[at]]);
      await page.page.tap('#view');
      await page.pressKey('r');
      await assertLikeRenderer(page, [{ keys: 'r' }]);
    });
  });
});

describe('the wheel over the view', () => {
  test('zooms as a right-button drag of a tenth of its pixels', async () => {
    const page = await served.open('');
    try {
      await page.waitFor(1, 1);
      const box = await page.canvasBox();
      await page.page.mouse.move(box.x + 300, box.y + 200);
      // Up 120 pixels, down 250, then two turns of 5 that make a whole one.
      for (const deltaY of [-120, 250, 5, 5]) {
        await page.page.mouse.wheel({ deltaY });
        await nextFrame(page);
      }
      await assertLikeRenderer(page, [{ zoom: 12 }, { zoom: -25 }, { zoom: -1 }]);
      assert.equal(await page.page.evaluate(() => window.scrollY), 0, 'the page did not scroll');
    } finally {
      await page.close();
    }
  });
});

describe('the mouse on a view smaller than the desktop window', () => {
  test('drags in window pixels', async () => {
    // Too low a window for 800 x 600: the view is scaled down.
    const page = await served.open('', { viewport: { width: 1100, height: 560 } });
    try {
      await page.waitFor(1, 1);
      const box = await page.canvasBox();
      assert.ok(box.width < 700, `the view is ${box.width} CSS pixels wide`);
      const drags = [];
      const { mouse } = page.page;
      /** @type {[import('puppeteer-core').MouseButton, 'orbit' | 'zoom' | 'pan', number[], number[]][]} */
      const moves = [
        ['left', 'orbit', [200, 150], [263, 111]],
        ['right', 'zoom', [300, 300], [300, 283]],
        ['middle', 'pan', [100, 100], [141, 77]],
      ];
      for (const [button, kind, from, to] of moves) {
        // Whole CSS pixels: a mouse event's position is whole.
        const [a, b] = [from, to].map(([x, y]) => ({
          x: Math.round(box.x + x),
          y: Math.round(box.y + y),
        }));
        await mouse.move(a.x, a.y);
        await mouse.down({ button });
        await mouse.move(b.x, b.y, { steps: 1 });
        await mouse.up({ button });
        const [p, q] = [pixel(windowPoint(box, a)), pixel(windowPoint(box, b))];
        const moved = /** @type {[number, number]} */ ([q.x - p.x, q.y - p.y]);
drags.push(kind === 'zoom' ? { zoom: p.y - q.y } : kind === 'orbit' ? { orbit: moved } : { pan: moved });
      }
      await assertLikeRenderer(page, drags);
    } finally {
      await page.close();
    }
  });
});
