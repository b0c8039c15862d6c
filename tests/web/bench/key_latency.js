'use strict';
// How fast the page answers key presses, measured inside the page: from the
// key event's time stamp to the moment the console pane ends with the rule
// line of that key's frame. Also the page's weight and the time from
// navigation to the first frame of the page as it opens (its default
// collection).
//   node key_latency.js COLLECTION [key count] [pause in ms]
// COLLECTION is served beside the page and loaded by relative URL. The
// global step is first set to 3 (not timed), then 'r' and 'f' are pressed
// in turn, one key in flight at a time, each `pause` ms after the last
// report. A measurement, not a test: nothing here passes or fails on time.
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowser } = require('../lib/browser');
const { ViewerPage, WEB_DIR } = require('../lib/page');
const { startServer } = require('../lib/server');

const RULE = '==============================\n';
const LOADS = 5;

function percentile(sorted, p) {
  // The nearest-rank percentile.
  const rank = Math.max(1, Math.ceil((p / 100) * sorted.length));
  return sorted[rank - 1];
}

function ms(value) {
  return `${value.toFixed(2)} ms`;
}

function pageWeight() {
  const byKind = {};
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(file);
      else {
        const kind = path.extname(entry.name).slice(1) || 'other';
        byKind[kind] = (byKind[kind] ?? 0) + fs.statSync(file).size;
      }
    }
  };
  walk(WEB_DIR);
  return byKind;
}

// Milliseconds from navigation to the first frame's rule line in the pane.
async function firstFrameTime(browser, origin, query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1100 });
  await page.evaluateOnNewDocument((rule) => {
    const observer = new MutationObserver(() => {
      const pane = document.getElementById('console');
      if (pane !== null && pane.textContent.endsWith(rule)) {
        window.firstFrameAt = performance.now();
        observer.disconnect();
      }
    });
    observer.observe(document, { childList: true, characterData: true, subtree: true });
  }, RULE);
  await page.goto(`${origin}/index.html${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.firstFrameAt !== undefined, { timeout: 60000 });
  const at = await page.evaluate(() => window.firstFrameAt);
  await page.close();
  return at;
}

async function main() {
  const [collection, keyArg = '200', pauseArg = '50'] = process.argv.slice(2);
  const keys = Number(keyArg);
  const pauseMs = Number(pauseArg);
  if (!collection || !(keys > 0) || !(pauseMs >= 0)) {
    console.error('usage: node key_latency.js COLLECTION [key count] [pause in ms]');
    process.exit(2);
  }
  const server = await startServer({ '/': WEB_DIR, '/bench/': path.dirname(path.resolve(collection)) });
  const browser = await launchBrowser();
  try {
    const query = `?collection=${encodeURIComponent(`bench/${path.basename(collection)}`)}`;
    const viewer = await ViewerPage.open(browser, server.origin, query);
    await viewer.waitFor(1, 1);
    for (const ch of '>>>') await viewer.pressKey(ch);
    await viewer.waitFor(1, 4);
    await viewer.page.evaluate((rule) => {
      const pane = document.getElementById('console');
      const latency = { pending: null, times: [] };
      window.latency = latency;
      window.addEventListener(
        'keydown',
        (event) => {
          if (event.key === 'r' || event.key === 'f') latency.pending = event.timeStamp;
        },
        true,
      );
      new MutationObserver(() => {
        const now = performance.now();
        if (latency.pending !== null && pane.textContent.endsWith(rule)) {
          latency.times.push(now - latency.pending);
          latency.pending = null;
        }
      }).observe(pane, { childList: true, characterData: true, subtree: true });
    }, RULE);
    for (let i = 0; i < keys; ++i) {
      if (pauseMs > 0) await new Promise((done) => setTimeout(done, pauseMs));
      await viewer.pressKey(i % 2 === 0 ? 'r' : 'f');
      await viewer.page.waitForFunction((n) => window.latency.times.length >= n, { polling: 1 }, i + 1);
    }
    const times = (await viewer.page.evaluate(() => window.latency.times)).sort((a, b) => a - b);
    if (viewer.errors.length > 0) throw new Error(`the page reported: ${viewer.errors.join('; ')}`);
    await viewer.close();

    const loads = [];
    for (let i = 0; i < LOADS; ++i) loads.push(await firstFrameTime(browser, server.origin, ''));
    loads.sort((a, b) => a - b);

    console.log(`cores (nproc): ${require('node:os').availableParallelism()}`);
    console.log(
      `key presses: ${times.length} (r and f in turn, ${pauseMs} ms apart; ` +
        `${path.basename(collection)}, global step 3)`,
    );
    console.log(
      `key event to end of frame report in the pane: median ${ms(percentile(times, 50))}, ` +
        `95th percentile ${ms(percentile(times, 95))}, min ${ms(times[0])}, ` +
        `max ${ms(times[times.length - 1])}`,
    );
    console.log(`navigation to first frame, median of ${LOADS} loads: ${ms(percentile(loads, 50))}`);
    const weight = pageWeight();
    for (const kind of Object.keys(weight).sort()) console.log(`bytes of ${kind}: ${weight[kind]}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((err) => {
  console.error(`key_latency: ${err.message}`);
  process.exit(1);
});
