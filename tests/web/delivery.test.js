// The site as a host serves it: the few requests of a first visit, the
// compressed copies beside every text file and the wasm, the manifest with
// its icons as the browser reads them, and the service worker: a shared view
// offline, and a rebuilt site that takes the old one's place.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, test } from 'node:test';
import { PNG } from 'pngjs';
import { EXAMPLES } from './lib/collections.js';
import { ViewerPage } from './lib/page.js';
import { WEB_DIR } from './lib/paths.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { ownSite } from './lib/own_site.js';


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
      // frame, then keeps the files, from the browser's cache where the host
      // allows (this one does not): what the page asked for is what came
      // before the worker's script.
      const all = served.server.requests;
      const worker = all.indexOf('/sw.js');
      const asked = worker === -1 ? all : all.slice(0, worker);
      for (const file of ['/quadrivue.wasm', '/examples/tovTrans1A.txt']) {
        assert.equal(asked.filter((r) => r === file).length, 1, file);
      }
      // Asked for at the page's first round trip, beside its scripts: none
      // of the first frame's files waits for page.js to have come and run.
      const times = await page.page.evaluate(() =>
        Object.fromEntries(
          /** @type {PerformanceResourceTiming[]} */ (performance.getEntriesByType('resource')).map(
            (entry) => [new URL(entry.name).pathname, [entry.startTime, entry.responseEnd]],
          ),
        ),
      );
      const pageScriptIn = times['/page.js'][1];
      for (const file of ['/quadrivue.wasm', '/examples/tovTrans1A.txt', '/quadrivue.js', '/page.css']) {
        assert.ok(times[file][0] < pageScriptIn, `${file} asked for at ${times[file][0]} ms, page.js in at ${pageScriptIn} ms`);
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

// Resolves once the page's service worker has kept the site and is active.
/** @param {ViewerPage} page */
function workerReady(page) {
  return page.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
}

// The page loaded again once its worker is ready, so that the worker
// answers it, as on a second visit: a worker never takes over the page
// that registered it.
/** @param {ViewerPage} page */
async function secondVisit(page) {
  await workerReady(page);
  await page.page.reload({ waitUntil: 'load' });
  await page.waitFor(1, 1);
  assert.equal(await page.page.evaluate(() => navigator.serviceWorker.controller !== null), true);
}

// Asks the page's worker registration to look for a new build now, as the
// browser does on its own at times, and waits for the page's note.
/** @param {ViewerPage} page */
async function newVersionNoted(page) {
  await page.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration?.update();
  });
  await page.page.waitForFunction(
    () => document.querySelector('#update-note')?.textContent === 'A new version is ready. Reload to use it',
    { polling: 50, timeout: 30000 },
  );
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
      await workerReady(first);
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

  test('a rebuilt site replaces the old one in the cache once the page takes it', async () => {
    const site = await ownSite();
    const context = await served.browser.createBrowserContext();
    // The cached copies of the default example, by their keys.
    const cachedExamples = (/** @type {ViewerPage} */ page) =>
      page.page.evaluate(async () => {
        const found = [];
        for (const name of await caches.keys()) {
          const cache = await caches.open(name);
          for (const request of await cache.keys()) {
            if (new URL(request.url).pathname !== '/examples/tovTrans1A.txt') continue;
            found.push({ cache: name, text: await (await cache.match(request))?.text() });
          }
        }
        return found;
      });
    try {
      const page = await ViewerPage.open(context, site.server.origin, '', { serviceWorker: true });
      await page.waitFor(1, 1);
      await secondVisit(page);
      const before = fs.readFileSync(path.join(site.dir, 'examples', 'tovTrans1A.txt'), 'latin1');
      const [kept] = await cachedExamples(page);
      assert.deepEqual((await cachedExamples(page)).map((c) => c.text), [before]);

      // The new build: another default example, and its worker, which
      // waits: the open page is still the old one's.
      const after = fs.readFileSync(path.join(EXAMPLES, 'rotation_xq.txt'), 'latin1');
      site.rebuilt(() => fs.writeFileSync(path.join(site.dir, 'examples', 'tovTrans1A.txt'), after, 'latin1'));
      await newVersionNoted(page);
      const both = await cachedExamples(page);
      assert.deepEqual(both.map((c) => c.text).sort(), [after, before].sort(), 'each build keeps its own cache');
      assert.ok(both.some((c) => c.cache === kept.cache && c.text === before));
      assert.equal((await page.page.evaluate(() => fetch('examples/tovTrans1A.txt').then((r) => r.text()))), before);

      // Taken from the keyboard: the page loads again under the new worker.
      await page.page.focus('#update-note button');
      await page.page.keyboard.press('Enter');
      await page.page.waitForFunction(() => window.quadrivue?.frames >= 1 && document.querySelector('#update-note')?.textContent === '', { polling: 50, timeout: 30000 });
      assert.equal(await page.console(), (await render(Buffer.from(after, 'latin1'))).stdout);
      const cached = await cachedExamples(page);
      assert.deepEqual(cached.map((c) => c.text), [after], 'the old copy is gone');

      const offline = await context.newPage();
      await offline.setOfflineMode(true);
      const again = new ViewerPage(offline);
      await offline.goto(`${site.server.origin}/index.html`, { waitUntil: 'load' });
      await again.waitFor(1, 1);
      assert.equal(await again.console(), (await render(Buffer.from(after, 'latin1'))).stdout);
    } finally {
      await context.close();
      await site.close();
    }
  });

  // The new build's program fits only the new build's glue: a page that
  // loaded it into the old one's stopped with "LinkError".
  for (const [what, visit] of /** @type {[string, (page: ViewerPage) => Promise<void>][]} */ ([
    ['a page the old worker answers', secondVisit],
    ['a first visit, which no worker answers', workerReady],
  ])) {
    test(`a new build put on the site: ${what} keeps its own program through a restart, and says a new version is ready`, async () => {
      const site = await ownSite();
      const context = await served.browser.createBrowserContext();
      try {
        const page = await ViewerPage.open(context, site.server.origin, '', { serviceWorker: true });
        await page.waitFor(1, 1);
        await visit(page);
        // A program whose one import the old glue does not have.
        site.rebuilt(() => fs.writeFileSync(path.join(site.dir, 'quadrivue.wasm'), OTHER_PROGRAM));
        await newVersionNoted(page);
        await page.page.select('#collection', 'rotation_xq.txt');
        await page.waitFor(2, 1);
        const expected = await render(fs.readFileSync(path.join(EXAMPLES, 'rotation_xq.txt')));
        assert.equal(await page.console(), expected.stdout);
        assert.equal(await page.text('#message'), '');
        assert.deepEqual(page.errors, []);
      } finally {
        await context.close();
        await site.close();
      }
    });
  }
});

// A WebAssembly module that imports a.other, a function of no arguments.
const OTHER_PROGRAM = Buffer.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00,
  0x02, 0x0b, 0x01, 0x01, 0x61, 0x05, 0x6f, 0x74, 0x68, 0x65, 0x72, 0x00, 0x00,
]);

describe('a damaged copy', () => {
  test('each file the worker kept, damaged in its cache, is fetched afresh on reload', async () => {
    const site = await ownSite();
    const context = await served.browser.createBrowserContext();
    try {
      const page = await ViewerPage.open(context, site.server.origin, '', { serviceWorker: true });
      await page.waitFor(1, 1);
      await secondVisit(page);
      for (const file of ['quadrivue.wasm', 'quadrivue.js', 'page.js', 'index.html']) {
        await page.page.evaluate(async (name) => {
          const [kept] = (await caches.keys()).filter((cache) => cache.startsWith('quadrivue-'));
          const cache = await caches.open(kept);
          await cache.put(new URL(name, location.href).href, new Response('damaged'));
        }, file);
        await page.page.reload({ waitUntil: 'load' });
        await page.waitFor(1, 1);
        assert.equal(await page.text('#message'), '', file);
        const now = await page.page.evaluate(async (name) => {
          const found = await caches.match(new URL(name, location.href).href);
          return found === undefined ? null : (await found.arrayBuffer()).byteLength;
        }, file);
        assert.equal(now, fs.statSync(path.join(site.dir, file)).size, `${file} is kept whole again`);
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
      await site.close();
    }
  });

  test("the site's own program damaged: the page says that reloading will not mend it", async () => {
    await served.withPage('', async (page) => {
      await page.page.waitForFunction(() => document.querySelector('#message')?.textContent !== '', { polling: 50 });
      assert.equal(
        await page.text('#message'),
        "The viewer's program (quadrivue.wasm) is damaged: the copy this browser kept and a " +
          "fresh one from the site both fail to compile, so reloading will not mend it. Try " +
          "again later, or tell the site's owner.",
      );
      assert.equal((await page.state())?.frames, 0);
    }, {
      expectErrors: true,
      before: async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (new URL(request.url()).pathname === '/quadrivue.wasm') {
            request.respond({ status: 200, contentType: 'application/wasm', body: 'damaged' });
          } else {
            request.continue();
          }
        });
      },
    });
  });
});
