// The pictures of the page's room in docs/images/layouts/: the editor's
// state (editor_state.js) at the five screens the room is tried on
// (tests/web/room.test.js), light and dark. The phones are drawn at two
// device pixels a CSS pixel, with touch, as a phone shows them.
//   node tests/web/docs/layout_shots.js SITE_DIR DIR
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser } from '../lib/browser.js';
import { startServer } from '../lib/server.js';
import { openEditorState, showEditor } from './editor_state.js';

const PHONE = { deviceScaleFactor: 2, isMobile: true, hasTouch: true };

/** @type {{ name: string, viewport: import('puppeteer-core').Viewport }[]} */
const SCREENS = [
  { name: 'phone-320x568', viewport: { ...PHONE, width: 320, height: 568 } },
  { name: 'phone-390x844', viewport: { ...PHONE, width: 390, height: 844 } },
  { name: 'phone-landscape-844x390', viewport: { ...PHONE, width: 844, height: 390, isLandscape: true } },
  { name: 'laptop-1280x800', viewport: { width: 1280, height: 800, deviceScaleFactor: 1 } },
  { name: 'desktop-1920x1080', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 } },
];

/** @param {string} site @param {string} dir */
async function main(site, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const server = await startServer({ '/': site });
  const browser = await launchBrowser();
  try {
    for (const { name, viewport } of SCREENS) {
      for (const scheme of /** @type {const} */ (['light', 'dark'])) {
        const page = await openEditorState(browser, server.origin, viewport, scheme);
        await showEditor(page);
        const file = path.join(dir, `${name}${scheme === 'dark' ? '-dark' : ''}.png`);
        await page.page.screenshot({ path: file });
        await page.close();
        console.log(file);
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main(process.argv[2], process.argv[3]).catch((error) => {
  console.error(`layout_shots: ${error.message}`);
  process.exit(1);
});
