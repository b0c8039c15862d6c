// The site as a host serves it: the few requests of a first visit, the
// compressed copies beside every text file and the wasm, the manifest with
// its icons as the browser reads them, and the service worker: a shared view
// offline, and a rebuilt site that takes the old one's place.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, test } from 'node:test';
import { PNG } from 'pngjs';
import { EXAMPLES } from './lib/collections.js';
import { ViewerPage } from './lib/page.js';
import { REPO, WEB_DIR } from './lib/paths.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { startServer } from './lib/server.js';


const served = servedPage();

/** @param {string} dir @returns {string[]} */
function filesUnder(dir) {
  return fs.readdirSync(dir).flatMap((name) => {
    const file = path.join(dir, name);
    return fs.statSync(file).isDirectory() ? filesUnder(file) : [file];
  });
}

describe('the bundled site', () => {
  test('a first visit asks for the page, its code, its style, the program and the example, once each', async () => {
    await served.withPage('', async (page) => {
      await page.waitFor(1, 1);
      // Taken before anything after the first frame (the service worker)
      // is asked for.
      const before = await page.page.evaluate(() => {
        const frame = window.quadrivue.firstFrameTime;
        return performance
          .getEntriesByType('resource')
          .filter((entry) => entry.startTime <= frame)
          .map((entry) => new URL(entry.name).pathname)
          .sort();
      });
      assert.deepEqual(before, [
        '/examples/tovTrans1A.txt',
        '/page.css',
        '/page.js',
        '/quadrivue.js',
        '/quadrivue.wasm',
      ]);
      // The preloads are what the program and the page then use: neither
      // is fetched twice. The service worker, registered after the first
      // frame, then fetches every file once more to keep it: what the page
      // asked for is what came before the worker's script.
      const all = served.server.requests;
      const worker = all.indexOf('/sw.js');
      const asked = worker === -1 ? all : all.slice(0, worker);
      for (const file of ['/quadrivue.wasm', '/examples/tovTrans1A.txt']) {
        assert.equal(asked.filter((r) => r === file).length, 1, file);
      }
      assert.deepEqual(page.errors, []);
    });
  });

  test('every text file and the wasm have .gz and .br copies of the same bytes', () => {
    // page/ holds the modules as written, which no page loads.
    const files = filesUnder(WEB_DIR).filter(
      (f) => !/\.(gz|br)$/.test(f) && !f.startsWith(path.join(WEB_DIR, 'page') + path.sep),
    );
    const compressed = files.filter((f) => !f.endsWith('.png'));
    for (const name of ['index.html', 'page.js', 'page.css', 'quadrivue.js', 'quadrivue.wasm', 'sw.js']) {
      assert.ok(compressed.includes(path.join(WEB_DIR, name)), name);
    }
    for (const file of compressed) {
      const bytes = fs.readFileSync(file);
      assert.ok(zlib.gunzipSync(fs.readFileSync(`${file}.gz`)).equals(bytes), `${file}.gz`);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(`${file}.br`)).equals(bytes), `${file}.br`);
    }
  });

  test('the bundle maps back to the modules it was made from', () => {
    const map = JSON.parse(fs.readFileSync(path.join(WEB_DIR, 'page.js.map'), 'utf8'));
    const sources = map.sources.map((/** @type {string} */ source) => path.basename(source));
    for (const module of ['main.js', 'view_link.js', 'console_pane.js']) {
      assert.ok(sources.includes(module), module);
    }
    assert.equal(map.sourcesContent.length, map.sources.length);
    assert.match(fs.readFileSync(path.join(WEB_DIR, 'page.js'), 'utf8'), /\/\/# sourceMappingURL=page\.js\.map\s*$/);
  });
});

describe('installing', () => {
  test('the manifest as the browser reads it, with icons of 192 and 512 pixels', async () => {
    await served.withPage('', async (page) => {
      await page.waitFor(1, 1);
      const cdp = await page.page.createCDPSession();
      const { url, errors, data } = await cdp.send('Page.getAppManifest');
      assert.equal(url, `${served.server.origin}/manifest.webmanifest`);
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, 'Quadrivue');
      assert.equal(manifest.short_name, 'Quadrivue');
      assert.equal(new URL(manifest.start_url, url).href, `${served.server.origin}/index.html`);
      assert.equal(manifest.display, 'standalone');
      assert.equal(manifest.theme_color, '#f4f4f2');
      const sizes = [];
      for (const icon of manifest.icons) {
        const response = await fetch(new URL(icon.src, url));
        assert.equal(response.status, 200, icon.src);
        const png = PNG.sync.read(Buffer.from(await response.arrayBuffer()));
        assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
        assert.equal(icon.type, 'image/png');
        sizes.push(icon.sizes);
      }
      assert.deepEqual(sizes, ['192x192', '512x512']);
    });
  });

  test('a shared link shows the preview picture', async () => {
    await served.withPage('', async (page) => {
      const tags = await page.page.$$eval('meta[property^="og:"]', (metas) =>
        Object.fromEntries(metas.map((m) => [m.getAttribute('property'), m.content])),
      );
      assert.equal(tags['og:title'], 'Quadrivue');
      const response = await fetch(new URL(tags['og:image'], `${served.server.origin}/index.html`));
      assert.equal(response.status, 200);
      const png = PNG.sync.read(Buffer.from(await response.arrayBuffer()));
      assert.deepEqual([png.width, png.height], [Number(tags['og:image:width']), Number(tags['og:image:height'])]);
    });
  });
});

// Resolves once the page is controlled by a service worker that has
// precached the site.
/** @param {ViewerPage} page */
function controlled(page) {
  return page.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (navigator.serviceWorker.controller === null) {
      await new Promise((resolve) =>
        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }),
      );
    }
  });
}

// The link to the view after `keys`, once the link holds them all.
/** @param {ViewerPage} page @param {string} keys */
async function linkAfter(page, keys) {
  await page.page.click('#view');
  for (const key of keys) await page.pressKey(key);
  await page.page.waitForFunction((n) => window.quadrivue.linkEvents === n, {}, keys.length);
  return page.page.$eval('#link', (/** @type {HTMLAnchorElement} */ a) => a.href);
}

describe('offline', () => {
  test('a shared view opens offline once the page has been visited', async () => {
    const context = await served.browser.createBrowserContext();
    try {
      const first = await ViewerPage.open(context, served.server.origin, '', { serviceWorker: true });
      await first.waitFor(1, 1);
      await controlled(first);
      const link = await linkAfter(first, 'rr>');
      assert.match(link, /#view=/);
      const asked = served.server.requests.length;
      const offline = await context.newPage();
      await offline.setOfflineMode(true);
      const page = new ViewerPage(offline);
      await offline.goto(link, { waitUntil: 'load' });
      await page.waitFor(1, 4);
      const expected = await render(fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt')), [{ keys: 'rr>' }]);
      assert.equal(await page.console(), expected.stdout);
      // The first page, still online, may yet be asked for its manifest's
      // icons, or its worker checked for a newer one.
      const reached = served.server.requests
        .slice(asked)
        .filter((r) => !/^\/(manifest\.webmanifest|icons\/|sw\.js$)/.test(r));
      assert.deepEqual(reached, [], 'nothing the view needs reached the server');
      assert.equal(await page.text('#message'), '');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a rebuilt site replaces the old one in the cache', async () => {
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-rebuilt-'));
    fs.cpSync(WEB_DIR, site, { recursive: true });
    const server = await startServer({ '/': site });
    const context = await served.browser.createBrowserContext();
    // The cached copies of the default example, by their keys.
    const cachedExamples = (/** @type {ViewerPage} */ page) =>
      page.page.evaluate(async () => {
        const found = [];
        for (const name of await caches.keys()) {
          const cache = await caches.open(name);
          for (const request of await cache.keys()) {
            if (new URL(request.url).pathname !== '/examples/tovTrans1A.txt') continue;
            found.push({ cache: name, text: await (await cache.match(request)).text() });
          }
        }
        return found;
      });
    try {
      const page = await ViewerPage.open(context, server.origin, '', { serviceWorker: true });
      await page.waitFor(1, 1);
      await controlled(page);
      const before = fs.readFileSync(path.join(site, 'examples', 'tovTrans1A.txt'), 'latin1');
      assert.deepEqual((await cachedExamples(page)).map((c) => c.text), [before]);

      // The new build: another default example, and its worker.
      const after = fs.readFileSync(path.join(EXAMPLES, 'rotation_xq.txt'), 'latin1');
      fs.writeFileSync(path.join(site, 'examples', 'tovTrans1A.txt'), after, 'latin1');
      execFileSync(process.execPath, [
        path.join(REPO, 'src', 'web', 'build', 'service_worker.mjs'),
        '--tools',
        path.join(REPO, 'build-emscripten', 'src', 'web', 'tools'),
        site,
      ]);
      await page.page.reload({ waitUntil: 'load' });
      await page.page.waitForFunction(
        async (text) => {
          const found = await caches.match('/examples/tovTrans1A.txt', { ignoreSearch: true });
          return found !== undefined && (await found.text()) === text;
        },
        { polling: 50, timeout: 30000 },
        after,
      );
      const cached = await cachedExamples(page);
      assert.deepEqual(cached.map((c) => c.text), [after], 'the old copy is gone');

      const offline = await context.newPage();
      await offline.setOfflineMode(true);
      const again = new ViewerPage(offline);
      await offline.goto(`${server.origin}/index.html`, { waitUntil: 'load' });
      await again.waitFor(1, 1);
      assert.equal(await again.console(), (await render(Buffer.from(after, 'latin1'))).stdout);
    } finally {
      await context.close();
      await server.close();
      fs.rmSync(site, { recursive: true, force: true });
    }
  });
});
