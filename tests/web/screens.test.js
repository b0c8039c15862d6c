// The page on phones, on a laptop and on a larger screen: the view whole on
// the screen at 4:3 with no horizontal scrolling, a drawing buffer at the
// pixel density; on the laptop the view the desktop window's 800 x 600 and
// larger on a larger screen, the playing controls, the collection's text
// and the console on the first screen, and the page no taller than the
// screen (the panel beside the view scrolls inside itself); turning the
// phone re-lays the page without restarting the viewer.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { LAPTOP, PHONE, SMALL_PHONE } from './lib/page.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const FULL_HD = { width: 1920, height: 1080, deviceScaleFactor: 1 };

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
      controls: ['#play', '#save-picture', '#record', '#collection-text', '#console'].map(box),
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
  ['a phone on its side', { ...PHONE, width: 844, height: 390 }],
  ['a 1280 x 800 laptop', LAPTOP],
  ['a 1920 x 1080 screen', FULL_HD],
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
        if (viewport === PHONE || viewport === SMALL_PHONE) {
          assert.equal(shown.view.width, viewport.width - 16, 'the view as wide as the phone');
          return;
        }
        if (viewport === LAPTOP) {
          assert.deepEqual([shown.view.width, shown.view.height], [800, 600]);
        } else if (viewport === FULL_HD) {
          // As large as the height allows, under the view its notes and controls.
          assert.ok(shown.view.height > 850, `the view ${shown.view.width} x ${shown.view.height}`);
        }
        // The page itself does not scroll, the panel beside the view does.
        assert.equal(shown.pageHeight, viewport.height);
        if (viewport.height < 600) return;
        // The first screen: the view, the controls, the text and the console.
        for (const control of shown.controls) {
          assert.ok(control.bottom <= viewport.height, JSON.stringify(control));
        }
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
