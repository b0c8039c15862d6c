// The service worker as a visitor meets it: the page's own addresses open
// the page, every other address is the site's own file or its 404; a new
// build is said to be ready and is what the next load opens; a first visit
// asks the host for each file once, and the recorder's library only when a
// recording starts.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './lib/browser.js';
import { EXAMPLES } from './lib/collections.js';
import { ownSite } from './lib/own_site.js';
import { ViewerPage, WAIT_MS } from './lib/page.js';
import { render } from './lib/renderer.js';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** @type {import('puppeteer-core').Browser} */
let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

// The page opened, its worker installed and active, and the page loaded
// again under it, as on a second visit.
/** @param {import('puppeteer-core').BrowserContext} context @param {string} origin */
async function secondVisit(context, origin) {
  const page = await ViewerPage.open(context, origin, '', { serviceWorker: true });
  await page.waitFor(1, 1);
  await page.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await page.page.reload({ waitUntil: 'load' });
  await page.waitFor(1, 1);
  assert.equal(await page.page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  return page;
}

/** @param {string} dir @param {string} name */
const fileText = (dir, name) => fs.readFileSync(path.join(dir, name), 'latin1');

/** @typedef {Awaited<ReturnType<typeof ownSite>>} OwnSite */

// Runs `body` on a site of its own (own_site.js) in a browser context of its
// own, both closed after it whatever it does.
/**
 * @param {(site: OwnSite, context: import('puppeteer-core').BrowserContext) => Promise<void>} body
 * @param {Parameters<typeof ownSite>[0]} [options]
 */
async function inOwnSite(body, options) {
  const site = await ownSite(options);
  const context = await browser.createBrowserContext();
  try {
    await body(site, context);
  } finally {
    await context.close();
    await site.close();
  }
}

describe('what the worker answers', () => {
  test("the page's own addresses open the page; every other address is its own file or the site's 404", async () => {
    await inOwnSite(async (site, context) => {
      const first = await secondVisit(context, site.server.origin);
      const page = fileText(site.dir, 'index.html');
      // What an answer is: the page, the file asked for, the site's 404, or
      // the start of something else.
      const what = (/** @type {string} */ address, /** @type {number} */ status, /** @type {string} */ body) => {
        const file = path.join(site.dir, new URL(address, site.server.origin).pathname);
        if (body === page) return `${status} the page`;
        if (body === 'not found\n') return `${status} the 404`;
        if (fs.existsSync(file) && body === fs.readFileSync(file, 'latin1')) return `${status} itself`;
        return `${status} ${JSON.stringify(body.slice(0, 40))}`;
      };
      const cases = [
        ['/', '200 the page'],
        ['/index.html', '200 the page'],
        ['/index.html?embed', '200 the page'],
        ['/?collection=rotation_xq.txt#view=abc', '200 the page'],
        ['/quadrivue.html', '200 itself'],
        ['/vendor/mediabunny.LICENSE.txt', '200 itself'],
        ['/examples/rotation_xq.txt', '200 itself'],
        ['/no-such-page.html', '404 the 404'],
        ['/vendor/no-such-page.html', '404 the 404'],
      ];
      const tab = await context.newPage();
      for (const [address, expected] of cases) {
        const response = await tab.goto(`${site.server.origin}${address}`, { waitUntil: 'load' });
        const body = Buffer.from((await response?.buffer()) ?? []).toString('latin1');
        assert.equal(what(address, response?.status() ?? 0, body), expected, `${address} opened`);
        // Asked for by the page's script as well as opened.
        const fetched = await first.page.evaluate(async (url) => {
          const answer = await fetch(url);
          const bytes = new Uint8Array(await answer.arrayBuffer());
          let text = '';
          for (let at = 0; at < bytes.length; at += 8192) text += String.fromCharCode(...bytes.subarray(at, at + 8192));
          return { status: answer.status, body: text };
        }, address);
        assert.equal(what(address, fetched.status, fetched.body), expected, `${address} fetched`);
      }
      // Offline, the page's addresses are still the page; another file is
      // no page at all.
      await tab.setOfflineMode(true);
      const offline = await tab.goto(`${site.server.origin}/index.html?embed`, { waitUntil: 'load' });
      assert.equal(offline?.status(), 200);
      await assert.rejects(tab.goto(`${site.server.origin}/no-such-page.html`), /ERR_INTERNET_DISCONNECTED/);
      // The page's own fetches of the missing files are said on its console.
      assert.deepEqual(first.errors.filter((error) => !/404 \(Not Found\) \(.*\/no-such-page\.html\)$/.test(error)), []);
    });
  });
});

describe('a new version', () => {
  test('is said to be ready, with a button, and the next load opens it', async () => {
    await inOwnSite(async (site, context) => {
      const page = await secondVisit(context, site.server.origin);
      const newer = fileText(EXAMPLES, 'rotation_xq.txt');
      site.rebuilt(() => fs.writeFileSync(path.join(site.dir, 'examples', 'tovTrans1A.txt'), newer, 'latin1'));
      await page.page.evaluate(async () => {
        await (await navigator.serviceWorker.getRegistration())?.update();
      });
      await page.page.waitForFunction(
        () => document.querySelector('#update-note')?.textContent === 'A new version is ready. Reload to use it',
        { polling: 50, timeout: WAIT_MS },
      );
      const note = await page.page.$eval('#update-note', (element) => ({
        role: element.getAttribute('role'),
        button: element.querySelector('button')?.type,
      }));
      assert.deepEqual(note, { role: 'status', button: 'button' });
      await page.page.evaluate(AXE);
      const violations = await page.page.evaluate(async () =>
        (await window.axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
      );
      assert.deepEqual(violations, [], 'axe finds nothing with the note shown');

      // One load, as a reload or the next visit is, and it is the new build;
      // the address holds the view by then, a fragment that a reload keeps.
      await page.page.waitForFunction(() => location.hash.startsWith('#view='), { timeout: WAIT_MS });
      await page.page.reload({ waitUntil: 'load' });
      await page.waitFor(1, 1);
      assert.equal(await page.console(), (await render(Buffer.from(newer, 'latin1'))).stdout);
      assert.equal(await page.text('#update-note'), '');
      const kept = await page.page.evaluate(async () => {
        const names = (await caches.keys()).filter((name) => name.startsWith('quadrivue-'));
        return Promise.all(names.map(async (name) => (await (await caches.open(name)).match('examples/tovTrans1A.txt'))?.text()));
      });
      assert.deepEqual(kept, [newer], "the old build's cache is gone");
      assert.deepEqual(page.errors, []);
    });
  });
  test('waits while another page of the site runs the old one', async () => {
    await inOwnSite(async (site, context) => {
      const old = await secondVisit(context, site.server.origin);
      const older = fileText(site.dir, 'examples/tovTrans1A.txt');
      const newer = fileText(EXAMPLES, 'rotation_xq.txt');
      site.rebuilt(() => fs.writeFileSync(path.join(site.dir, 'examples', 'tovTrans1A.txt'), newer, 'latin1'));
      await old.page.evaluate(async () => {
        await (await navigator.serviceWorker.getRegistration())?.update();
      });
      await old.page.waitForFunction(() => document.querySelector('#update-note')?.textContent !== '', { timeout: WAIT_MS });
      // Another tab of the page: still the old build, beside the old page.
      const other = await ViewerPage.open(context, site.server.origin, '?keys=r', { serviceWorker: true });
      await other.waitFor(1, 2);
      assert.equal(await other.console(), (await render(Buffer.from(older, 'latin1'), [{ keys: 'r' }])).stdout);
      // The old page gone, the next load is the new build's.
      await old.close();
      await other.page.waitForFunction(() => location.hash.startsWith('#view='), { timeout: WAIT_MS });
      await other.page.reload({ waitUntil: 'load' });
      await other.waitFor(1, 2);
      assert.equal(await other.console(), (await render(Buffer.from(newer, 'latin1'), [{ keys: 'r' }])).stdout);
      assert.deepEqual(other.errors, []);
    });
  });
});

describe('a first visit', () => {
  test('on a host that forbids keeping files, the program the page holds is not fetched again', async () => {
    await inOwnSite(async (site, context) => {
      const page = await ViewerPage.open(context, site.server.origin, '', { serviceWorker: true });
      await page.waitFor(1, 1);
      await page.page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      assert.deepEqual(site.server.requests.filter((r) => r === '/quadrivue.wasm'), ['/quadrivue.wasm']);
      const kept = await page.page.evaluate(async () => ({
        program: (await (await caches.match('quadrivue.wasm'))?.arrayBuffer())?.byteLength,
        caches: (await caches.keys()).map((name) => name.replace(/-[0-9a-f]{16}-/, '-BUILD-').replace(location.origin, 'ORIGIN')),
      }));
      assert.deepEqual(kept, {
        program: fs.statSync(path.join(site.dir, 'quadrivue.wasm')).size,
        caches: ['quadrivue-BUILD-ORIGIN/'],
      });
      assert.deepEqual(page.errors, []);
    });
  });

  test("asks the host for each file once while the worker keeps them, and for the recorder's library only to record", async () => {
    // As many static hosts answer: fresh for a while, so that what the page
    // loaded may be taken again from the browser's cache.
    await inOwnSite(async (site, context) => {
      const page = await ViewerPage.open(context, site.server.origin, '', { serviceWorker: true });
      await page.waitFor(1, 1);
      await page.page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      const sent = site.server.sent.slice();
      const twice = sent.map((s) => s.path).filter((p, i, all) => all.indexOf(p) !== i);
      assert.deepEqual(twice, [], 'nothing was sent twice');
      assert.equal(sent.some((s) => s.path.startsWith('/vendor/')), false, 'the recorder waits');
      const bytes = sent.reduce((sum, s) => sum + s.bytes, 0);
      const kept = sent.filter((s) => s.path !== '/sw.js').reduce((sum, s) => sum + s.bytes, 0);
      console.log(`first visit: ${sent.length} requests, ${bytes} bytes (${kept} of them kept files)`);

      // Recording, the library comes once, and is kept for offline use; the
      // first worker has taken the page by then.
      await page.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: WAIT_MS });
      await page.page.click('#record');
      await page.page.waitForFunction(() => document.querySelector('#record')?.textContent === 'Stop recording');
      await page.page.click('#record');
      await page.page.waitForFunction(() => document.querySelector('#record')?.textContent === 'Record');
      assert.deepEqual(site.server.requests.filter((r) => r.startsWith('/vendor/')), ['/vendor/mediabunny.js']);
      const cached = await page.page.evaluate(async () => (await caches.match('vendor/mediabunny.js'))?.status);
      assert.equal(cached, 200);
      assert.deepEqual(page.errors, []);
    }, { cacheControl: 'max-age=600' });
  });
});
