// The camera without dragging, as a user meets it: with the view focused the
// arrows orbit, Shift+arrows pan and Page Up / Page Down zoom; the camera
// buttons do the same with one tap each; each is the drag it stands for, so
// the console is quadrivue-render's for --orbit, --pan and --zoom of those
// amounts, and the link plays them again. Reset view starts afresh with the
// keys since the start and without the drags. A pinch changes the eye's
// distance by the ratio of the fingers' distances.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { linkOfTheView, queryOf } from './lib/editor.js';
import { PHONE } from './lib/page.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */
/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

const served = servedPage();
const DEFAULT = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'));

/** @param {ViewerPage} page @param {number} starts @param {ViewerEvent[]} events */
async function assertLikeRenderer(page, starts, events) {
  const frames = 1 + events.reduce((n, e) => n + ('keys' in e ? e.keys.length : 1), 0);
  await page.waitFor(starts, frames);
  const expected = await render(DEFAULT, events);
  assert.equal(await page.console(), expected.stdout);
  assert.deepEqual(await page.state(), { starts, frames });
}

// The arrows and page keys pressed on the focused view, and the drags they
// stand for.
/** @type {[import('puppeteer-core').KeyInput[], ViewerEvent][]} */
const KEYS = [
  [['ArrowRight'], { orbit: [20, 0] }],
  [['ArrowUp'], { orbit: [0, -20] }],
  [['ArrowLeft'], { orbit: [-20, 0] }],
  [['ArrowDown'], { orbit: [0, 20] }],
  [['Shift', 'ArrowLeft'], { pan: [-10, 0] }],
  [['Shift', 'ArrowDown'], { pan: [0, 10] }],
  [['Shift', 'ArrowRight'], { pan: [10, 0] }],
  [['Shift', 'ArrowUp'], { pan: [0, -10] }],
  [['PageUp'], { zoom: 10 }],
  [['PageDown'], { zoom: -10 }],
  [['PageUp'], { zoom: 10 }],
];

/** @param {ViewerPage} page @param {import('puppeteer-core').KeyInput[]} keys */
async function pressChord(page, keys) {
  for (const key of keys) await page.page.keyboard.down(key);
  for (const key of [...keys].reverse()) await page.page.keyboard.up(key);
}

describe('the camera from the keyboard', () => {
  test('arrows, Shift+arrows, Page Up and Page Down, as the renderer drags', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.focus('#view');
        for (const [keys] of KEYS) await pressChord(page, keys);
        await assertLikeRenderer(page, 1, KEYS.map(([, drag]) => drag));
        // The keys moved the camera, not the page.
        const scrolled = await page.page.evaluate(() => [
          scrollY,
          document.querySelector('.panel').scrollTop,
        ]);
        assert.deepEqual(scrolled, [0, 0]);
        // The link plays them again.
        const link = await linkOfTheView(page);
        await served.withPage(queryOf(link), (again) =>
          assertLikeRenderer(again, 1, KEYS.map(([, drag]) => drag)),
        );
      },
      { firstFrame: true },
    );
  });

  test('Reset view: the keys since the start again, the drags dropped', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.focus('#view');
        await page.play([{ keys: 'r' }, { orbit: [-60, 20] }, { keys: '>' }]);
        await pressChord(page, ['PageUp']);
        await page.page.focus('#view');
        await page.pressKey('o');
        await page.waitFor(1, 6);
        await page.page.click('#reset-view');
        await assertLikeRenderer(page, 2, [{ keys: 'r>o' }]);
      },
      { firstFrame: true },
    );
  });
});

describe('the camera buttons', () => {
  /** @type {[string, ViewerEvent][]} */
  const BUTTONS = [
    ['orbit-right', { orbit: [20, 0] }],
    ['orbit-up', { orbit: [0, -20] }],
    ['orbit-left', { orbit: [-20, 0] }],
    ['orbit-down', { orbit: [0, 20] }],
    ['pan-left', { pan: [-10, 0] }],
    ['pan-up', { pan: [0, -10] }],
    ['pan-right', { pan: [10, 0] }],
    ['pan-down', { pan: [0, 10] }],
    ['zoom-in', { zoom: 10 }],
    ['zoom-out', { zoom: -10 }],
  ];

  test('one tap each on a phone', async () => {
    await served.withPage(
      '',
      async (page) => {
        for (const [name] of BUTTONS) await page.page.tap(`button[data-camera="${name}"]`);
        await assertLikeRenderer(page, 1, BUTTONS.map(([, drag]) => drag));
      },
      { viewport: PHONE, firstFrame: true },
    );
  });
});

// The eye's distance from the target in a frame report's "Eye" line (the
// target is the origin until a pan).
/** @param {string} report */
function eyeDistances(report) {
  return [...report.matchAll(/^Eye \(x,y,z\) +(\S+) +(\S+) +(\S+)$/gm)].map((m) =>
    Math.hypot(Number(m[1]), Number(m[2]), Number(m[3])),
  );
}

describe('a pinch follows the fingers', () => {
  /** @type {[string, number, number, number, number][]} */
  const PINCHES = [
    ['spreading 100 to 150 pixels brings the eye 1.5 times nearer', 50, 75, 33, 1 / 1.5],
    ['pinching 150 to 100 pixels takes it 1.5 times farther', 75, 50, -50, 1.5],
  ];
  for (const [name, from, to, percent, ratio] of PINCHES) {
    test(name, async () => {
      await served.withPage(
        '',
        async (page) => {
          const box = await page.canvasBox();
          const cx = box.x + Math.round(box.width / 2);
          const cy = box.y + Math.round(box.height / 2);
          const at = (/** @type {number} */ half) => [
            { x: cx - half, y: cy },
            { x: cx + half, y: cy },
          ];
          await page.touch('touchStart', at(from));
          await page.touch('touchMove', at(to));
          await page.page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
          await page.touch('touchEnd', []);
          await assertLikeRenderer(page, 1, [{ zoom: percent }]);
          const [before, after] = eyeDistances(await page.console());
          // Whole percentages: within a percent of the fingers' ratio.
          assert.ok(Math.abs(after / before - ratio) <= 0.01 * ratio, `${after / before}`);
        },
        { viewport: PHONE, firstFrame: true },
      );
    });
  }
});
