// The page on the emulated phone (390 x 844, pixel ratio 3, touch) against
// the laptop layout (1280 x 800, pixel ratio 1) and a full HD screen (1920 x
// 1080, whose view is larger than 800 x 600), in one run of one headless
// Chromium: the time from navigation to the first frame over cold loads
// (the cache off; the two layouts' loads taken in turn, after one of each
// that is not counted), then the key latency of r and f in turn on the
// default collection. A measurement, not a test: nothing here passes or
// fails on time.
//   node screens.js [loads] [key count] [pause in ms]
import os from 'node:os';
import { launchBrowser } from '../lib/browser.js';
import { LAPTOP, PHONE, ViewerPage, WEB_DIR } from '../lib/page.js';
import { startServer } from '../lib/server.js';
import { keyLatencies, ms, percentile } from './key_latency.js';

/** @type {[string, import('puppeteer-core').Viewport][]} */
const LAYOUTS = [
  ['laptop, 1280 x 800, ratio 1', LAPTOP],
  ['phone, 390 x 844, ratio 3', PHONE],
  ['full HD, 1920 x 1080, ratio 1', { width: 1920, height: 1080, deviceScaleFactor: 1 }],
];

// The tab in front: a tab behind gets no animation frames, and the first
// frame is drawn in one.
/** @param {import('../lib/page.js').ViewerPage} viewer @param {string} url */
async function coldLoad(viewer, url) {
  await viewer.page.bringToFront();
  await viewer.page.goto('about:blank');
  await viewer.page.goto(url, { waitUntil: 'load' });
  await viewer.page.waitForFunction(
    () => typeof window.quadrivue?.firstFrameTime === 'number',
    { polling: 2, timeout: 30000 },
  );
  return viewer.page.evaluate(() => window.quadrivue.firstFrameTime);
}

/** @param {number[]} sorted */
function summary(sorted) {
  return `median ${ms(percentile(sorted, 50))}, 95th percentile ${ms(percentile(sorted, 95))}`;
}

async function main() {
  const [loadArg = '20', keyArg = '200', pauseArg = '50'] = process.argv.slice(2);
  const [loads, keys, pauseMs] = [Number(loadArg), Number(keyArg), Number(pauseArg)];
  if (!(loads > 0) || !(keys > 0) || !(pauseMs >= 0)) {
    console.error('usage: node screens.js [loads] [key count] [pause in ms]');
    process.exit(2);
  }
  const server = await startServer({ '/': WEB_DIR });
  const browser = await launchBrowser();
  try {
    const url = `${server.origin}/index.html`;
    const viewers = [];
    for (const [, viewport] of LAYOUTS) {
      const viewer = await ViewerPage.open(browser, server.origin, '', { viewport });
      await viewer.page.setCacheEnabled(false);
      viewers.push(viewer);
    }
    const loadTimes = viewers.map(() => /** @type {number[]} */ ([]));
    for (let i = -1; i < loads; ++i) {
      for (const [k, viewer] of viewers.entries()) {
        const time = await coldLoad(viewer, url);
        if (i >= 0) loadTimes[k].push(time);
      }
    }
    const keyTimes = [];
    for (const viewer of viewers) {
      await viewer.page.bringToFront();
      await viewer.waitFor(1, 1);
      keyTimes.push((await keyLatencies(viewer, keys, pauseMs)).console);
      if (viewer.errors.length > 0) {
        throw new Error(`the page reported: ${viewer.errors.join('; ')}`);
      }
    }

    const load = os.loadavg()[0].toFixed(1);
    console.log(`cores (nproc): ${os.availableParallelism()}; load average ${load}`);
    console.log(
      `${loads} cold loads each, in turn; ${keys} keys (r and f in turn, ${pauseMs} ms apart)`,
    );
    console.log('| Layout | Navigation to the first frame | Key event to its frame in the pane |');
    console.log('|---|---|---|');
    for (const [k, [name]] of LAYOUTS.entries()) {
      const times = loadTimes[k].sort((a, b) => a - b);
      console.log(`| ${name} | ${summary(times)} | ${summary(keyTimes[k])} |`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((err) => {
  console.error(`screens: ${err.message}`);
  process.exit(1);
});
