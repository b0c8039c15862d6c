// How fast the page answers key presses, measured inside the page: from the
// key event's time stamp to the moment the console pane ends with the rule
// line of that key's frame.
//   node key_latency.js COLLECTION [key count] [pause in ms]
// COLLECTION is served beside the page and loaded by relative URL. The
// global step is first set to 3 (not timed), then 'r' and 'f' are pressed
// in turn, one key in flight at a time, each `pause` ms after the last
// report. Then the same keys to a blank page, for the part of that time
// that is the browser's own. A measurement, not a test: nothing here passes
// or fails on time.
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../lib/browser.js';
import { ViewerPage, WEB_DIR } from '../lib/page.js';
import { startServer } from '../lib/server.js';

const RULE = '==============================\n';

/** @param {number[]} sorted @param {number} p */
function percentile(sorted, p) {
  // The nearest-rank percentile.
  const rank = Math.max(1, Math.ceil((p / 100) * sorted.length));
  return sorted[rank - 1];
}

/** @param {number} value */
function ms(value) {
  return `${value.toFixed(2)} ms`;
}

// The times from each key event to the end of its frame's report in the
// pane and to the picture of its frame on screen, for `keys` presses of r
// and f in turn, one in flight at a time, each `pauseMs` after the last
// report; each sorted, in ms. The report is seen by a mutation observer on
// the pane, reading only the newest text: reading the whole pane's text
// would cost the time measured. The picture, drawn by the key's handler,
// is on screen once the next frame of the page is painted: the time is
// taken in a task posted from that frame's animation callback, which runs
// after its paint.
/** @param {import('../lib/page.js').ViewerPage} viewer @param {number} keys @param {number} pauseMs */
async function keyLatencies(viewer, keys, pauseMs) {
  await viewer.page.evaluate((/** @type {string} */ rule) => {
    const pane = document.getElementById('console');
    /** @type {Window["latency"]} */
    const latency = { pending: null, console: [], picture: [] };
    window.latency = latency;
    const painted = new MessageChannel();
    /** @type {number | null} */
    let paintFrom = null;
    painted.port1.onmessage = () => {
      latency.picture.push(performance.now() - (paintFrom ?? 0));
      paintFrom = null;
    };
    window.addEventListener(
      'keydown',
      (event) => {
        if (event.key !== 'r' && event.key !== 'f') return;
        latency.pending = event.timeStamp;
        paintFrom = event.timeStamp;
        requestAnimationFrame(() => painted.port2.postMessage(null));
      },
      true,
    );
    new MutationObserver(() => {
      const now = performance.now();
      // The newest text node, in the pane's newest block of lines.
      const newest = pane.lastChild?.lastChild ?? null;
      if (latency.pending !== null && newest !== null && newest.nodeValue?.endsWith(rule)) {
        latency.console.push(now - latency.pending);
        latency.pending = null;
      }
    }).observe(pane, { childList: true, characterData: true, subtree: true });
  }, RULE);
  for (let i = 0; i < keys; ++i) {
    if (pauseMs > 0) await new Promise((done) => setTimeout(done, pauseMs));
    await viewer.pressKey(i % 2 === 0 ? 'r' : 'f');
    await viewer.page.waitForFunction(
      (/** @type {number} */ n) => window.latency.console.length >= n && window.latency.picture.length >= n,
      { polling: 1 },
      i + 1,
    );
  }
  const { console: toConsole, picture } = await viewer.page.evaluate(() => window.latency);
  const sorted = (/** @type {number[]} */ times) => times.slice().sort((a, b) => a - b);
  return { console: sorted(toConsole), picture: sorted(picture) };
}

// The times from each key event to a listener of a blank page, for the
// same keys sent the same way: what the browser takes before any page hears
// of a key; sorted, in ms.
/** @param {import('puppeteer-core').Browser} browser @param {number} keys @param {number} pauseMs */
async function blankPageDelivery(browser, keys, pauseMs) {
  const page = await browser.newPage();
  try {
    await page.setContent('<canvas tabindex="0"></canvas>');
    await page.focus('canvas');
    await page.evaluate(() => {
      /** @type {number[]} */
      const times = [];
      window.delivery = times;
      window.addEventListener('keydown', (event) => times.push(performance.now() - event.timeStamp), true);
    });
    for (let i = 0; i < keys; ++i) {
      if (pauseMs > 0) await new Promise((done) => setTimeout(done, pauseMs));
      await page.keyboard.press(i % 2 === 0 ? 'r' : 'f');
    }
    await page.waitForFunction((n) => window.delivery.length >= n, {}, keys);
    const times = await page.evaluate(() => window.delivery);
    return times.slice().sort((a, b) => a - b);
  } finally {
    await page.close();
  }
}

async function main() {
  const [collection, keyArg = '200', pauseArg = '50'] = process.argv.slice(2);
  const keys = Number(keyArg);
  const pauseMs = Number(pauseArg);
  if (!collection || !(keys > 0) || !(pauseMs >= 0)) {
    console.error('usage: node key_latency.js COLLECTION [key count] [pause in ms]');
    process.exit(2);
  }
  const server = await startServer({
    '/': WEB_DIR,
    '/bench/': path.dirname(path.resolve(collection)),
  });
  const browser = await launchBrowser();
  try {
    const query = `?collection=${encodeURIComponent(`bench/${path.basename(collection)}`)}`;
    const viewer = await ViewerPage.open(browser, server.origin, query);
    await viewer.waitFor(1, 1);
    for (const ch of '>>>') await viewer.pressKey(ch);
    await viewer.waitFor(1, 4);
    const times = await keyLatencies(viewer, keys, pauseMs);
    if (viewer.errors.length > 0) throw new Error(`the page reported: ${viewer.errors.join('; ')}`);
    await viewer.close();
    const delivery = await blankPageDelivery(browser, keys, pauseMs);

    const line = (/** @type {string} */ name, /** @type {number[]} */ sorted) =>
      `${name}: median ${ms(percentile(sorted, 50))}, 95th percentile ${ms(percentile(sorted, 95))}, ` +
      `min ${ms(sorted[0])}, max ${ms(sorted[sorted.length - 1])}`;
    console.log(`cores (nproc): ${os.availableParallelism()}`);
    console.log(
      `key presses: ${times.console.length} (r and f in turn, ${pauseMs} ms apart; ` +
        `${path.basename(collection)}, global step 3)`,
    );
    console.log(line('key event to end of frame report in the pane', times.console));
    console.log(line('key event to its picture on screen', times.picture));
    console.log(line('key event to a listener of a blank page (the browser alone)', delivery));
  } finally {
    await browser.close();
    await server.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main().catch((err) => {
    console.error(`key_latency: ${err.message}`);
    process.exit(1);
  });
}

export { keyLatencies, percentile, ms };
