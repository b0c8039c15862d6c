// How the page copes with large input, measured from outside the page: the
// time from the navigation to the first frame for a generated collection,
// and for a link of many keys the time until all their frames are drawn,
// with the longest answer to a round trip (page.evaluate) meanwhile. On a
// collection, 40 keys follow, 30 ms apart: the page's main-thread time per
// key (the view's link is made afresh after keys) and its longest task.
//   node large_input.js code-only MEGABYTES   records of code 0 alone (one echo line)
//   node large_input.js valid MEGABYTES       records "1 2 1 1 1 1"
//   node large_input.js keys COUNT            ?keys= of COUNT keys, r and f in turn
// A measurement, not a test: nothing here passes or fails on time.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser } from '../lib/browser.js';
import { WEB_DIR } from '../lib/page.js';
import { startServer } from '../lib/server.js';

/** @typedef {import('../lib/page.js').ViewerPage} ViewerPage */

/** @param {string} kind @param {number} megabytes */
function collection(kind, megabytes) {
  const bytes = megabytes * 1e6;
  if (kind === 'code-only') {
    const count = Math.floor(bytes / 2);
    return `0 0 0 1\n${count}\n${'0 '.repeat(count)}`;
  }
  const count = Math.floor(bytes / 12);
  return `2 0 0 1\n${count}\n${'1 2 1 1 1 1\n'.repeat(count)}`;
}

const kKeys = 40;
const kKeyPauseMs = 30;

/** @param {import('puppeteer-core').Page} page @param {number} framesBefore */
async function keysAfterTheStart(page, framesBefore) {
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const busySeconds = async () =>
    (await client.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  });
  await page.focus('#view');
  const before = await busySeconds();
  for (let i = 0; i < kKeys; ++i) {
    await new Promise((done) => setTimeout(done, kKeyPauseMs));
    await page.keyboard.press(i % 2 === 0 ? 'r' : 'f');
  }
  await page.waitForFunction(
    (/** @type {number} */ frames) => window.quadrivue.frames >= frames && window.quadrivue.linkEvents === frames - 1,
    { polling: 50, timeout: 120000 },
    framesBefore + kKeys,
  );
  const perKey = ((await busySeconds()) - before) * 1000 / kKeys;
  const longTasks = await page.evaluate(() => window.longTasks);
  console.log(
    `${kKeys} keys ${kKeyPauseMs} ms apart: main thread ${perKey.toFixed(1)} ms a key, ` +
      `longest task ${Math.max(0, ...longTasks).toFixed(0)} ms (${longTasks.length} over 50 ms)`,
  );
}

async function main() {
  const [kind, sizeArg] = process.argv.slice(2);
  const size = Number(sizeArg);
  if (!['code-only', 'valid', 'keys'].includes(kind) || !(size > 0)) {
    console.error('usage: node large_input.js code-only|valid MEGABYTES | keys COUNT');
    process.exit(2);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-bench-'));
  let query;
  let frames = 1;
  if (kind === 'keys') {
    query = `?keys=${'rf'.repeat(Math.ceil(size / 2)).slice(0, size)}`;
    frames += size;
  } else {
    fs.writeFileSync(path.join(dir, 'large.txt'), collection(kind, size));
    query = '?collection=bench/large.txt';
  }
  const server = await startServer({ '/': WEB_DIR, '/bench/': dir });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1100 });
    const started = Date.now();
    await page.goto(`${server.origin}/index.html${query}`, { waitUntil: 'load' });
    let longest = 0;
    for (;;) {
      const asked = Date.now();
      const drawn = await page.evaluate(() => window.quadrivue?.frames ?? 0);
      longest = Math.max(longest, Date.now() - asked);
      if (drawn >= frames) break;
      await new Promise((done) => setTimeout(done, 100));
    }
    const seconds = (Date.now() - started) / 1000;
    console.log(`${kind} ${size}: ${frames} frames after ${seconds.toFixed(2)} s`);
    if (kind === 'keys') console.log(`${(size / seconds).toFixed(0)} keys a second`);
    console.log(`longest round trip ${longest} ms`);
    if (kind !== 'keys') await keysAfterTheStart(page, frames);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main();
