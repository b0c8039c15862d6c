// The view in the page's own address: a reload gives the same view, keys and
// drags make no history entry, a collection chosen makes one, and Back
// returns to the collection and view before it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { viewOfLink } from './lib/editor.js';
import { WAIT_MS } from './lib/page.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */
/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

const served = servedPage();
const { withPage } = served;

const read = (/** @type {string} */ name) => fs.readFileSync(path.join(EXAMPLES, name));

// Waits until the address holds the view of `example` with `events`, and
// gives the address.
/** @param {ViewerPage} page @param {string} example @param {ViewerEvent[]} events */
async function addressHolds(page, example, events) {
  const expected = JSON.stringify({ example, events });
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const href = await page.page.evaluate(() => location.href);
    if (new URL(href).hash.startsWith('#view=') && JSON.stringify(viewOfLink(href)) === expected) {
      return href;
    }
    if (Date.now() > deadline) throw new Error(`the address ${href} never held ${expected}`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

const historyLength = (/** @type {ViewerPage} */ page) => page.page.evaluate(() => history.length);

describe('the address holds the view', () => {
  test('keys and drags are in the address, with no history entry, and a reload shows the same view', async () => {
    await withPage(
      '',
      async (page) => {
        const entries = await historyLength(page);
        await page.page.click('#view');
        await page.play([{ keys: 'rr>' }, { orbit: [40, -30] }]);
        /** @type {ViewerEvent[]} */
        const events = [{ keys: 'rr>' }, { orbit: [40, -30] }];
        const address = await addressHolds(page, 'tovTrans1A.txt', events);
        assert.equal(new URL(address).pathname, '/index.html');
        assert.equal(new URL(address).search, '', 'the view holds the collection');
        assert.equal(await historyLength(page), entries);

        await page.page.reload({ waitUntil: 'load' });
        await page.waitFor(1, 5);
        const expected = await render(read('tovTrans1A.txt'), events);
        assert.equal(await page.console(), expected.stdout);
        assert.equal(await page.page.evaluate(() => location.href), address);
      },
      { firstFrame: true },
    );
  });

  test("an old link's collection and keys become the view", async () => {
    await withPage('?collection=rotation_zq.txt&keys=rr', async (page) => {
      await page.waitFor(1, 3);
      const address = await addressHolds(page, 'rotation_zq.txt', [{ keys: 'rr' }]);
      assert.equal(new URL(address).search, '');
    });
  });

  test('a collection chosen is one history entry, and Back returns to the view before it', async () => {
    await withPage(
      '',
      async (page) => {
        const entries = await historyLength(page);
        await page.page.click('#view');
        await page.play([{ keys: 'r' }]);
        const first = await addressHolds(page, 'tovTrans1A.txt', [{ keys: 'r' }]);

        await page.page.select('#collection', 'rotation_xq.txt');
        await page.waitFor(2, 1);
        await page.page.click('#view');
        await page.play([{ keys: 'ff' }]);
        const second = await addressHolds(page, 'rotation_xq.txt', [{ keys: 'ff' }]);
        assert.equal(await historyLength(page), entries + 1);
        assert.deepEqual(viewOfLink(second), { example: 'rotation_xq.txt', events: [{ keys: 'ff' }] });

        await page.page.goBack();
        await page.waitFor(3, 2);
        assert.equal(await page.page.evaluate(() => location.href), first);
        assert.equal(await page.console(), (await render(read('tovTrans1A.txt'), [{ keys: 'r' }])).stdout);
        assert.equal(await page.page.$eval('#collection', (/** @type {HTMLInputElement} */ c) => c.value), 'tovTrans1A.txt');
        // What the view left behind does not come back into this entry.
        await new Promise((done) => setTimeout(done, 400));
        assert.equal(await page.page.evaluate(() => location.href), first);

        await page.page.goForward();
        await page.waitFor(4, 3);
        assert.equal(await page.console(), (await render(read('rotation_xq.txt'), [{ keys: 'ff' }])).stdout);
        assert.equal(await historyLength(page), entries + 1);
      },
      { firstFrame: true },
    );
  });
});
