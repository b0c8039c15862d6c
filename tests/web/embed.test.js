// The page in another site's page: the embed code of a view, put in a page
// of another origin in a frame sandboxed with allow-scripts alone (no
// storage, no service worker, no origin of its own), shows that view with
// only its few controls, and they work.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { viewOfLink } from './lib/editor.js';
import { WAIT_MS } from './lib/page.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { startServer } from './lib/server.js';

const served = servedPage();
const tovTrans = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'));

// Waits in `frame` until start `starts` has drawn `frames` frames.
/** @param {import('puppeteer-core').Frame} frame @param {number} starts @param {number} frames */
function waitIn(frame, starts, frames) {
  return frame.waitForFunction(
    (/** @type {number} */ s, /** @type {number} */ f) => window.quadrivue !== undefined && window.quadrivue.starts === s && window.quadrivue.frames >= f,
    { timeout: WAIT_MS, polling: 10 },
    starts,
    frames,
  );
}

describe('embedded in a page of another site', () => {
  test('the embed code runs sandboxed with allow-scripts alone, with only its controls', async () => {
    let code = '';
    await served.withPage(
      '',
      async (page) => {
        await page.page.click('#view');
        await page.play([{ keys: 'rr' }]);
        await page.page.waitForFunction(() => window.quadrivue.linkEvents === 2);
        code = await page.page.$eval('#embed-code', (/** @type {HTMLInputElement} */ area) => area.value);
      },
      { firstFrame: true },
    );
    const origin = served.server.origin;
    const match = /^<iframe src="([^"]+)" title="[^"]+" /.exec(code);
    assert.ok(match, code);
    const src = new URL(match[1]);
    assert.equal(`${src.origin}${src.pathname}${src.search}`, `${origin}/index.html?embed`);
    assert.deepEqual(viewOfLink(src.href), { example: 'tovTrans1A.txt', events: [{ keys: 'rr' }] });

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-embedding-'));
    fs.writeFileSync(
      path.join(dir, 'course.html'),
      '<!DOCTYPE html><html lang="en"><title>A course page</title><p>The figure:</p>\n' +
        code.replace('<iframe ', '<iframe sandbox="allow-scripts" ') +
        '\n',
    );
    const other = await startServer({ '/': dir });
    const page = await served.browser.newPage();
    /** @type {string[]} */
    const errors = [];
    page.on('pageerror', (error) => errors.push(error instanceof Error ? error.message : String(error)));
    page.on('console', (message) => {
      // The embedding page has no icon of its own, which is no fault of ours.
      const url = message.location()?.url ?? '';
      if (message.type() === 'error' && !/\/favicon\.ico$/.test(url)) errors.push(`${message.text()} (${url})`);
    });
    try {
      assert.notEqual(new URL(other.origin).port, new URL(origin).port);
      await page.setViewport({ width: 900, height: 900 });
      await page.goto(`${other.origin}/course.html`, { waitUntil: 'load' });
      const frame = await page.waitForFrame((f) => f.url().startsWith(`${origin}/index.html?embed`));
      await waitIn(frame, 1, 3);
      const expected = await render(tovTrans, [{ keys: 'rr' }]);
      assert.equal(await frame.$eval('#console', (pane) => pane.textContent), expected.stdout);

      // The sandbox is in force: no origin, and the worker's container
      // cannot even be looked at.
      const sandbox = await frame.evaluate(() => {
        let worker = 'reachable';
        try {
          void navigator.serviceWorker;
        } catch (error) {
          worker = error.name;
        }
        return { origin: self.origin, worker };
      });
      assert.deepEqual(sandbox, { origin: 'null', worker: 'SecurityError' });

      const shown = await frame.evaluate(() => {
        const seen = (/** @type {string} */ selector) => document.querySelector(selector).getClientRects().length > 0;
        const all = ['#view', '#play', '#reset-view', '#embed-open', '#keys', '.masthead', '#collection',
          '#collection-text', '#console', '#save-picture', '#play-speed', '#link', '#embed-code',
          '[data-camera="orbit-left"]'];
        return Object.fromEntries(all.map((selector) => [selector, seen(selector)]));
      });
      assert.deepEqual(shown, {
        '#view': true,
        '#play': true,
        '#reset-view': true,
        '#embed-open': true,
        '#keys': true,
        '.masthead': false,
        '#collection': false,
        '#collection-text': false,
        '#console': false,
        '#save-picture': false,
        '#play-speed': false,
        '#link': false,
        '#embed-code': false,
        '[data-camera="orbit-left"]': false,
      });
      assert.equal(await frame.$eval('#message', (m) => m.textContent), '');

      // A key of the pad and a drag, then Reset view: the camera back at its
      // start, the keys kept.
      await frame.click('button[data-key="r"]');
      await waitIn(frame, 1, 4);
      const box = await (await frame.$('#view')).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width / 2 + 30, box.y + box.height / 2 - 20, { steps: 1 });
      await page.mouse.up();
      await waitIn(frame, 1, 5);
      const full = new URL(await frame.$eval('#embed-open', (/** @type {HTMLAnchorElement} */ a) => a.href));
      assert.equal(`${full.origin}${full.pathname}${full.search}`, `${origin}/index.html`);
      assert.deepEqual(viewOfLink(full.href).events[0], { keys: 'rrr' });
      await frame.click('#reset-view');
      await waitIn(frame, 2, 4);
      const reset = await render(tovTrans, [{ keys: 'rrr' }]);
      assert.equal(await frame.$eval('#console', (pane) => pane.textContent), reset.stdout);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
      await other.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
