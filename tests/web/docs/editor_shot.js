// The picture of the collection editor in the README: stepped_rotation.txt
// after three steps, a record added by the form, the editor scrolled to in
// the panel beside the view, on a 1280 x 800 laptop in headless Chromium.
//   node tests/web/docs/editor_shot.js SITE_DIR FILE
import { launchBrowser } from '../lib/browser.js';
import { ViewerPage } from '../lib/page.js';
import { startServer } from '../lib/server.js';
import { waitForRecords } from '../lib/editor.js';

/** @param {string} site @param {string} file */
async function main(site, file) {
  const server = await startServer({ '/': site });
  const browser = await launchBrowser();
  try {
    const page = await ViewerPage.open(browser, server.origin, '?collection=stepped_rotation.txt', {
      viewport: { width: 1280, height: 800, deviceScaleFactor: 1 },
    });
    await page.waitFor(1, 1);
    await page.play([{ keys: '>>>' }]);
    await page.page.select('#new-record-type', '2');
    await page.page.click('#add-record');
    await page.waitFor(2, 4);
    await waitForRecords(page);
    await page.page.$eval('.editor', (editor) => editor.scrollIntoView({ block: 'start' }));
    await page.page.screenshot({ path: file });
  } finally {
    await browser.close();
    await server.close();
  }
}

main(process.argv[2], process.argv[3]).catch((error) => {
  console.error(`editor_shot: ${error.message}`);
  process.exit(1);
});
