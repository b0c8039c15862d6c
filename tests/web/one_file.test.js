// The page in one file (quadrivue.html), opened from disk as a user opens a
// downloaded or installed file: alone in its folder, with no server, the
// program, the page's code and the examples all inside it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { WEB_DIR } from './lib/paths.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { pageModule } from './lib/site.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

/** @type {typeof import('../../src/web/page/view_link.js')} */
const { viewFragment } = await pageModule('view_link.js');

const served = servedPage();
const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-one-file-'));
fs.copyFileSync(path.join(WEB_DIR, 'quadrivue.html'), path.join(alone, 'quadrivue.html'));
after(() => fs.rmSync(alone, { recursive: true, force: true }));

const read = (/** @type {string} */ name) => fs.readFileSync(path.join(EXAMPLES, name));

describe('the page in one file, opened from disk', () => {
  test("opens the view of a link's fragment, and the examples it carries", async () => {
    /** @type {import('../../src/web/page/viewer_events.js').ViewerEvent[]} */
    const events = [{ keys: 'rr>' }, { orbit: [40, -30] }];
    const fragment = await viewFragment({ example: 'rotation_xq.txt', events });
    const url = `file://${path.join(alone, 'quadrivue.html')}${fragment}`;
    await served.withPage(
      '',
      async (page) => {
        await page.waitFor(1, 5);
        assert.equal(await page.console(), (await render(read('rotation_xq.txt'), events)).stdout);
        assert.equal(await page.text('#message'), '');

        await page.page.select('#collection', 'stepped_scale.txt');
        await page.waitFor(2, 1);
        assert.equal(await page.console(), (await render(read('stepped_scale.txt'))).stdout);
        assert.equal(served.server.requests.length, 0, 'nothing was asked of a server');
      },
      { url },
    );
  });

  test('starts on the default example without a fragment', async () => {
    const url = `file://${path.join(alone, 'quadrivue.html')}`;
    await served.withPage(
      '',
      async (page) => {
        await page.waitFor(1, 1);
        assert.equal(await page.console(), (await render(read('tovTrans1A.txt'))).stdout);
      },
      { url },
    );
  });
});
