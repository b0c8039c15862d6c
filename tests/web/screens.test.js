// The page on a phone and on a laptop: the view whole on the screen at 4:3
// with no horizontal scrolling, a drawing buffer at the pixel density, and
// on the laptop the controls on the first screen and the page no taller
// than the screen (the panel beside the view scrolls inside itself); turning
// the phone re-lays the page without restarting the viewer.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { LAPTOP, PHONE, SMALL_PHONE } from './lib/page.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();

// What a screen shows of the page, as the page lays it out.
/** @param {ViewerPage} page */
function layout(page) {
  return page.page.evaluate(() => {
    const box = (/** @type {string} */ selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      const { left, top, right, bottom, width, height } = r;
      return { left, top, right, bottom, width, height };
    };
    const canvas = /** @type {HTMLCanvasElement} */ (document.getElementById('view'));
    return {
      screen: { width: innerWidth, height: innerHeight, ratio: devicePixelRatio },
      scrollWidth: document.documentElement.scrollWidth,
      view: box('#view'),
      buffer: { width: canvas.width, height: canvas.height },
      pageHeight: document.documentElement.scrollHeight,
      controls: ['#play', '#save-picture', '#record', '#collection', '#keys', '#link'].map(box),
    };
  });
}

/** @param {Awaited<ReturnType<typeof layout>>} shown */
function assertFits(shown) {
  const { screen, view } = shown;
  assert.ok(shown.scrollWidth <= screen.width, `${shown.scrollWidth} CSS pixels wide`);
  assert.ok(view.left >= 0 && view.right <= screen.width, `across ${view.left}..${view.right}`);
  assert.ok(view.top >= 0 && view.bottom <= screen.height, `down ${view.top}..${view.bottom}`);
  // 4:3 to the layout's unit, a 64th of a CSS pixel.
  const off = Math.abs(view.width * 0.75 - view.height);
  assert.ok(off <= 1 / 64, `the view ${view.width} x ${view.height}`);
  assert.deepEqual(shown.buffer, {
    width: Math.round(view.width * screen.ratio),
    height: Math.round(view.height * screen.ratio),
  });
}

/** @type {[string, import('puppeteer-core').Viewport][]} */
const SCREENS = [
  ['a 390 x 844 phone', PHONE],
  ['a 320 x 568 phone', SMALL_PHONE],
  ['a 1280 x 800 laptop', LAPTOP],
];

describe('the page on any screen', () => {
  for (const [name, viewport] of SCREENS) {
    test(name, async () => {
      const page = await served.open('', { viewport });
      try {
        await page.waitFor(1, 1);
        const shown = await layout(page);
        assertFits(shown);
        assert.deepEqual(page.errors, []);
        if (viewport !== LAPTOP) {
          assert.equal(shown.view.width, viewport.width - 16, 'the view as wide as the phone');
          return;
        }
        assert.deepEqual([shown.view.width, shown.view.height], [800, 600]);
        // The first screen: the view and the controls; the page itself does
        // not scroll, the panel beside the view does.
        for (const control of shown.controls) {
          assert.ok(control.bottom <= 800, JSON.stringify(control));
        }
        assert.equal(shown.pageHeight, 800);
      } finally {
        await page.close();
      }
    });
  }

  test('a phone turned re-lays the page and keeps the viewer', async () => {
    const page = await served.open('', { viewport: PHONE });
    try {
      await page.waitFor(1, 1);
      await page.pressKey('r');
      await page.waitFor(1, 2);
      const before = await page.console();
      const upright = await layout(page);
      await page.page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
      // A resized window draws once more, as the desktop's does.
      await page.waitFor(1, 3);
      const shown = await layout(page);
      assertFits(shown);
      assert.ok(shown.view.width > upright.view.width, 'wider than upright');
      // The same view: the last frame's report once more.
      const rule = '==============================\n';
      const report = (await page.console()).slice(before.length);
      assert.equal(report, before.split(rule).at(-2) + rule);
      assert.deepEqual(await page.state(), { starts: 1, frames: 3 });
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
});
