// The page's own controls: the on-screen keys, Play, Save picture and Copy,
// each against what the desktop viewer or the canvas shows (Record has
// recording.test.js).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { Downloads } from './lib/downloads.js';
import { PHONE } from './lib/page.js';
import { decode } from './lib/picture.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const DEFAULT = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'));

const { withPage } = served;

/** @param {string} key */
function keyButton(key) {
  return `#keys button[data-key="${key}"]`;
}

/** @param {ViewerPage} page */
function activeId(page) {
  return page.page.evaluate(() => document.activeElement?.id);
}

// Every key of the table, and some twice, so that a toggle goes back.
const SCRIPT = 'qwerasdf>><olvcxbvcxbrr';

describe('the on-screen keys', () => {
  test('every key of the table, clicked, is that key pressed', async () => {
    await withPage('', async (page) => {
      for (const key of SCRIPT) await page.page.click(keyButton(key));
      await page.waitFor(1, 1 + SCRIPT.length);
      const expected = await render(DEFAULT, [{ keys: SCRIPT }]);
      assert.equal(await page.console(), expected.stdout);
      assert.equal(
        await page.page.evaluate(() => document.activeElement?.getAttribute('data-key')),
        SCRIPT[SCRIPT.length - 1],
        'the key pressed keeps the focus',
      );
      // The keyboard on the view goes on driving it.
      await page.page.focus('#view');
      await page.pressKey('o');
      await page.waitFor(1, 2 + SCRIPT.length);
      const more = await render(DEFAULT, [{ keys: `${SCRIPT}o` }]);
      assert.equal(await page.console(), more.stdout);
      assert.deepEqual(page.errors, []);
    }, { firstFrame: true });
  });

  test('tapped on a phone, and pressed from the keyboard', async () => {
    await withPage('', async (page) => {
      for (const key of 'r>>c') await page.page.tap(keyButton(key));
      // A key button reached with the keyboard and pressed with Space or Enter.
      await page.page.focus(keyButton('x'));
      await page.page.keyboard.press('Space');
      await page.page.focus(keyButton('<'));
      await page.page.keyboard.press('Enter');
      await page.waitFor(1, 7);
      const expected = await render(DEFAULT, [{ keys: 'r>>cx<' }]);
      assert.equal(await page.console(), expected.stdout);
      assert.deepEqual(await page.state(), { starts: 1, frames: 7 });
      assert.deepEqual(page.errors, []);
    }, { viewport: PHONE, firstFrame: true });
  });
});

describe('Play', () => {
  test('presses > until pressed again: as many frames as > presses', async () => {
    await withPage('', async (page) => {
      await page.page.select('#play-speed', '50');
      await page.page.click('#play');
      assert.equal(await page.text('#play'), 'Stop');
      await page.waitFor(1, 9);
      await page.page.click('#play');
      assert.equal(await page.text('#play'), 'Play');
      assert.equal(await activeId(page), 'play');
      // Nothing more once stopped.
      const { frames } = await page.state();
      await new Promise((done) => setTimeout(done, 300));
      assert.equal((await page.state()).frames, frames);
      const expected = await render(DEFAULT, [{ keys: '>'.repeat(frames - 1) }]);
      assert.equal(await page.console(), expected.stdout);
      assert.deepEqual(page.errors, []);
    }, { firstFrame: true });
  });

  test('a restart stops it', async () => {
    await withPage('', async (page) => {
      await page.page.click('#play');
      await page.waitFor(1, 3);
      await page.page.select('#collection', 'rotation_xq.txt');
      await page.waitFor(2, 1);
      await new Promise((done) => setTimeout(done, 400));
      assert.deepEqual(await page.state(), { starts: 2, frames: 1 });
      assert.equal(await page.text('#play'), 'Play');
    }, { firstFrame: true });
  });
});

describe('the view out of the page', () => {
  test('Save picture downloads a PNG of the canvas', async () => {
    await withPage('', async (page) => {
      const downloads = await Downloads.allow(page.page);
      try {
        await page.page.click(keyButton('x'));
        await page.waitFor(1, 2);
        await page.page.click('#save-picture');
        const saved = decode(await downloads.read('quadrivue.png'));
        const canvas = decode(await page.bufferPng());
        const size = await page.page.$eval('#view', (/** @type {HTMLCanvasElement} */ c) => [c.width, c.height]);
        assert.deepEqual([saved.width, saved.height], size);
        assert.ok(saved.rgba.equals(canvas.rgba), 'the same pixels');
        assert.equal(await activeId(page), 'save-picture');
      } finally {
        downloads.remove();
      }
    }, { viewport: PHONE, firstFrame: true });
  });

  // A browser that cannot make the PNG (a canvas too large, memory short)
  // gives toBlob nothing.
  test('Save picture says so when the browser makes no PNG', async () => {
    await withPage('', async (page) => {
      const downloads = await Downloads.allow(page.page);
      try {
        await page.page.evaluate(() => {
          HTMLCanvasElement.prototype.toBlob = function (/** @type {BlobCallback} */ callback) {
            setTimeout(() => callback(null), 0);
          };
        });
        await page.page.click('#save-picture');
        await page.page.waitForFunction(() => document.getElementById('message').textContent !== '');
        assert.equal(
          await page.text('#message'),
          'The picture could not be saved: the browser made no PNG of the view.',
        );
        assert.deepEqual(fs.readdirSync(downloads.dir), []);
        assert.equal(await activeId(page), 'save-picture');
      } finally {
        downloads.remove();
      }
    }, { firstFrame: true });
  });
});

describe('Copy', () => {
  test('says that it copied and keeps the focus', async () => {
    await withPage('', async (page) => {
      await page.page.click('#copy');
      await page.page.waitForFunction(
        () => document.getElementById('copy').textContent === 'Copied',
      );
      assert.equal(await activeId(page), 'copy');
      await page.page.focus('#view');
      await page.pressKey('r');
      await page.waitFor(1, 2);
      assert.deepEqual(page.errors, []);
    }, { firstFrame: true });
  });
});

describe('Fullscreen', () => {
  test('shows the view with its controls on the whole screen, and back', async () => {
    await withPage('', async (page) => {
      await page.page.click('#fullscreen');
      // The button's text follows the fullscreenchange event.
      await page.page.waitForFunction(
        () =>
          document.fullscreenElement?.id === 'player' &&
          document.getElementById('fullscreen').textContent === 'Leave fullscreen',
      );
      assert.equal(await activeId(page), 'fullscreen');
      const shown = await page.page.evaluate(() => {
        const r = document.getElementById('view').getBoundingClientRect();
        return { bottom: r.bottom, right: r.right, width: innerWidth, height: innerHeight };
      });
      assert.ok(shown.bottom <= shown.height && shown.right <= shown.width, JSON.stringify(shown));
      await page.page.click('#fullscreen');
      await page.page.waitForFunction(
        () =>
          document.fullscreenElement === null &&
          document.getElementById('fullscreen').textContent === 'Fullscreen',
      );
      // The viewer went on through both, drawn again at each resize, if any.
      assert.equal((await page.state()).starts, 1);
      await page.page.focus('#view');
      await page.pressKey('r');
      assert.deepEqual(page.errors, []);
    }, { firstFrame: true });
  });
});
