// How the page copes with large input, measured from outside the page: the
// time from the navigation to the first frame for a generated collection,
// and for a link of many keys the time until all their frames are drawn,
// with the longest answer to a round trip (page.evaluate) meanwhile.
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

function collection(kind, megabytes) {
  const bytes = megabytes * 1e6;
  if (kind === 'code-only') {
    const count = Math.floor(bytes / 2);
    return `0 0 0 1\n${count}\n${'0 '.repeat(count)}`;
  }
  const count = Math.floor(bytes / 12);
  return `2 0 0 1\n${count}\n${'1 2 1 1 1 1\n'.repeat(count)}`;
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
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main();
