// How long a real clipboard paste over the whole text of the editor takes
// to show, for a collection of valid records of the given size: the paste
// is pressed (Ctrl+A, Ctrl+V) and the time runs until the text area holds
// it and the page has painted.
//   node paste.js MEGABYTES
// A measurement, not a test: nothing here passes or fails on time.
import { launchBrowser } from '../lib/browser.js';
import { WEB_DIR } from '../lib/page.js';
import { startServer } from '../lib/server.js';

async function main() {
  const megabytes = Number(process.argv[2]);
  if (!(megabytes > 0)) {
    console.error('usage: node paste.js MEGABYTES');
    process.exit(2);
  }
  const count = Math.floor((megabytes * 1e6 - 20) / 12);
  const text = `2 0 0 1\n${count}\n${'1 2 1 1 1 1\n'.repeat(count)}`;
  const server = await startServer({ '/': WEB_DIR });
  const browser = await launchBrowser();
  try {
    await browser
      .defaultBrowserContext()
      .overridePermissions(server.origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(`${server.origin}/index.html`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.quadrivue?.frames > 0);
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await page.focus('#collection-text');
    const started = Date.now();
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.press('KeyV');
    await page.keyboard.up('Control');
    await page.waitForFunction(
      (n) =>
        /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value.length ===
        n,
      { timeout: 600000, polling: 20 },
      text.length,
    );
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
    console.log(`paste of ${text.length.toLocaleString('en-US')} bytes: ${((Date.now() - started) / 1000).toFixed(2)} s`);
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
