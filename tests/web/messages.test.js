// Wherever the page cannot draw it says so in #message: opened as a file,
// without WebGL, without its WebAssembly, or without the collection it was
// to show; and the chooser and the file's name say what is shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { WAIT_MS, WEB_DIR } from './lib/page.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const TRY_ANOTHER = ' Choose another collection, or reload the page to try again.';
const withoutWebGl = servedPage(['--disable-webgl']);

// Answers the requests whose path ends with one of `missing` with a 404.
/** @param {...string} missing */
function refusing(...missing) {
  return async (/** @type {import('puppeteer-core').Page} */ page) => {
    await page.setRequestInterception(true);
    page.on('request', (/** @type {import("puppeteer-core").HTTPRequest} */ request) => {
      const { pathname } = new URL(request.url());
      if (missing.some((end) => pathname.endsWith(end))) {
        request.respond({ status: 404, contentType: 'text/plain', body: 'not found\n' });
      } else {
        request.continue();
      }
    });
  };
}

/** @param {ViewerPage} page */
async function messageOf(page) {
  await page.page.waitForFunction(
    () => (document.getElementById('message')?.textContent ?? '') !== '',
    { timeout: WAIT_MS, polling: 10 },
  );
  // Whatever else may still come is said by now too.
  await new Promise((done) => setTimeout(done, 300));
  return page.text('#message');
}

describe('where the page cannot draw', () => {
  test('opened from file://: serve it, or open the page in one file', async () => {
    const url = `file://${path.join(WEB_DIR, 'index.html')}`;
    await served.withPage('', async (page) => {
      const message = await messageOf(page);
      assert.equal(
        message,
        'This page must be served over HTTP: opened as a file, the browser runs neither its ' +
          'script nor its WebAssembly. Open quadrivue.html beside it instead, the viewer in ' +
          'one file, which runs from disk; or open this page from a web server (for example ' +
          'python3 -m http.server started in its folder) at that address.',
      );
    }, { url, expectErrors: true });
  });

  test('without WebGL', async () => {
    await withoutWebGl.withPage('', async (page) => {
      assert.equal(
        await messageOf(page),
        'This browser gives the page no WebGL, so the viewer cannot draw here. Turn WebGL ' +
          "(or hardware acceleration) on in the browser's settings, or open the page in " +
          'another browser.',
      );
      assert.deepEqual(await page.state(), { starts: 1, frames: 0 });
      assert.deepEqual(page.errors, []);
    }, { expectErrors: true });
  });

  test('without its WebAssembly', async () => {
    await served.withPage('', async (page) => {
      assert.equal(
        await messageOf(page),
        "The viewer's program could not be loaded (quadrivue.wasm: HTTP 404). Reload the " +
          'page to try again; if it stays, the site is missing a file.',
      );
      assert.equal((await page.state()).frames, 0);
    }, { before: refusing('/quadrivue.wasm'), expectErrors: true });
  });

  test('without quadrivue.js', async () => {
    await served.withPage('', async (page) => {
      assert.equal(
        await messageOf(page),
        "The viewer's program could not be loaded (quadrivue.js did not load). Reload the " +
          'page to try again; if it stays, the site is missing a file.',
      );
    }, { before: refusing('/quadrivue.js'), expectErrors: true });
  });

  // The start from the address says these after the start failed; it must
  // not take back what the start said.
  const UNFETCHABLE = [
    ['the default example', '', 'The example tovTrans1A.txt could not be loaded (HTTP 404).' + TRY_ANOTHER],
    [
      'a shipped example that the link names',
      '?collection=rotation_xq.txt',
      'The example rotation_xq.txt could not be loaded (HTTP 404).' + TRY_ANOTHER,
    ],
    [
      'a collection that is not there, and the default example',
      '?collection=own%2Fmissing.txt',
      'The collection "own/missing.txt" could not be loaded (HTTP 404), and tovTrans1A.txt ' +
        'could not be loaded either (HTTP 404). Reload the page to try again.',
    ],
  ];
  for (const [name, query, message] of UNFETCHABLE) {
    test(`without ${name}`, async () => {
      await served.withPage(query, async (page) => {
        assert.equal(await messageOf(page), message);
        assert.equal((await page.state()).starts, 0);
        assert.equal(await page.page.$eval('#collection', (/** @type {HTMLInputElement} */ c) => c.value), '');
      }, { before: refusing('/examples/tovTrans1A.txt', '/examples/rotation_xq.txt'), expectErrors: true });
    });
  }

  test('the chooser never shows an example that did not load', async () => {
    await served.withPage('', async (page) => {
      await page.waitFor(1, 1);
      await page.page.select('#collection', 'rotation_xq.txt');
      assert.equal(
        await messageOf(page),
        'The example rotation_xq.txt could not be loaded (HTTP 404).' + TRY_ANOTHER,
      );
      assert.equal(await page.page.$eval('#collection', (/** @type {HTMLInputElement} */ c) => c.value), 'tovTrans1A.txt');
      assert.deepEqual(await page.state(), { starts: 1, frames: 1 });
      // The viewer it shows goes on.
      await page.pressKey('r');
      await page.waitFor(1, 2);
    }, { before: refusing('/examples/rotation_xq.txt'), expectErrors: true });
  });

  test('with scripts off, the page says that it needs them', async () => {
    await served.withPage('', async (page) => {
      const text = await page.page.$eval('body', (b) => b.innerText);
      assert.match(text, /with JavaScript off it cannot start/);
    }, { before: (page) => page.setJavaScriptEnabled(false), expectErrors: true });
  });
});

describe('what is shown', () => {
  test("a file of the user's own shows its name beside the chooser, until an example", async () => {
    await served.withPage('', async (page) => {
      await page.waitFor(1, 1);
      assert.equal(await page.text('#own-file'), '');
      const file = path.join(EXAMPLES, 'rotation_zq.txt');
      await page.uploadFile(file);
      await page.waitFor(2, 1);
      assert.equal(await page.text('#own-file'), 'Your file: rotation_zq.txt');
      assert.equal(await page.page.$eval('#collection', (/** @type {HTMLInputElement} */ c) => c.value), '');
      // The console names the file as the desktop does.
      assert.equal(await page.console(), (await render(fs.readFileSync(file))).stdout);
      await page.page.select('#collection', 'rotation_xq.txt');
      await page.waitFor(3, 1);
      assert.equal(await page.text('#own-file'), '');
      assert.deepEqual(page.errors, []);
    }, { expectErrors: true });
  });
});
