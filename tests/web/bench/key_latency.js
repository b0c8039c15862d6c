// How fast the page answers key presses, measured inside the page: from the
// key event's time stamp to the moment the console pane ends with the rule
// line of that key's frame.
//   node key_latency.js COLLECTION [key count] [pause in ms]
// COLLECTION is served beside the page and loaded by relative URL. The
// global step is first set to 3 (not timed), then 'r' and 'f' are pressed
// in turn, one key in flight at a time, each `pause` ms after the last
// report. A measurement, not a test: nothing here passes or fails on time.
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../lib/browser.js';
import { ViewerPage, WEB_DIR } from '../lib/page.js';
import { startServer } from '../lib/server.js';

const RULE = '==============================\n';

function percentile(sorted, p) {
  // The nearest-rank percentile.
  const rank = Math.max(1, Math.ceil((p / 100) * sorted.length));
  return sorted[rank - 1];
}

function ms(value) {
  return `${value.toFixed(2)} ms`;
}

// The time from each key event to the end of its frame's report in the
// pane, for `keys` presses of r and f in turn, one in flight at a time,
// each `pauseMs` after the last report; sorted, in ms.
async function keyLatencies(viewer, keys, pauseMs) {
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
    await viewer.page.waitForFunction(
      (n) => window.latency.times.length >= n,
      { polling: 1 },
      i + 1,
    );
  }
  return (await viewer.page.evaluate(() => window.latency.times)).sort((a, b) => a - b);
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

    console.log(`cores (nproc): ${os.availableParallelism()}`);
    console.log(
      `key presses: ${times.length} (r and f in turn, ${pauseMs} ms apart; ` +
        `${path.basename(collection)}, global step 3)`,
    );
    console.log(
      `key event to end of frame report in the pane: median ${ms(percentile(times, 50))}, ` +
        `95th percentile ${ms(percentile(times, 95))}, min ${ms(times[0])}, ` +
        `max ${ms(times[times.length - 1])}`,
    );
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
