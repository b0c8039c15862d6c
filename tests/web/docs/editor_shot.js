// The picture of the collection editor in the page's manual: stepped_rotation.txt
// after three steps, a record added by the form, the code editor at the
// panel's top beside the view, on a 1280 x 800 laptop in headless Chromium.
//   node tests/web/docs/editor_shot.js SITE_DIR FILE
import { launchBrowser } from '../lib/browser.js';
import { startServer } from '../lib/server.js';
import { openEditorState, showEditor } from './editor_state.js';

/** @param {string} site @param {string} file */
async function main(site, file) {
  const server = await startServer({ '/': site });
  const browser = await launchBrowser();
  try {
    const page = await openEditorState(browser, server.origin, { width: 1280, height: 800, deviceScaleFactor: 1 });
    await showEditor(page);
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
