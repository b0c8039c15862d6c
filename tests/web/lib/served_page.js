// What every browser test file starts with: the page served with the
// collections beside it and one headless Chromium, up before the file's first
// test and ended after its last.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { launchBrowser } from './browser.js';
import { mounts, OwnCollections } from './collections.js';
import { ViewerPage, WEB_DIR } from './page.js';
import { startServer } from './server.js';

// Registers the hooks; the object's own collections are there at once,
// its server and browser (and open(query, options), a new page of the
// viewer, options as ViewerPage.open's; withPage(query, body, options), body
// run on such a page, closed after) from the first test on. browserArgs:
// further flags of the browser.
//
// withPage's options are open's, and: firstFrame, to wait for the first
// start's first frame before the body; expectErrors, for a page that is
// meant to meet errors (the body asserts what they are), where otherwise
// the page must leave none behind.
/** @param {string[]} [browserArgs] */
function servedPage(browserArgs = []) {
  const served = {
    own: new OwnCollections(),
    /** @type {import('./server.js').Server | undefined} */
    server: undefined,
    /** @type {import('puppeteer-core').Browser | undefined} */
    browser: undefined,
    /** @param {string} [query] @param {import('./page.js').OpenOptions} [options] */
    open: (query, options) => {
      if (served.browser === undefined || served.server === undefined) {
        throw new Error('the page is opened before the browser and the server are up');
      }
      return ViewerPage.open(served.browser, served.server.origin, query, options);
    },
    /**
     * @param {string} query
     * @param {(page: ViewerPage) => Promise<void>} body
     * @param {import('./page.js').OpenOptions & { firstFrame?: boolean, expectErrors?: boolean }}
     *   [options]
     */
    withPage: async (query, body, { firstFrame = false, expectErrors = false, ...open } = {}) => {
      const page = await served.open(query, open);
      try {
        if (firstFrame) await page.waitFor(1, 1);
        await body(page);
        if (!expectErrors) assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    },
  };
  before(async () => {
    served.server = await startServer(mounts(WEB_DIR, served.own));
    served.browser = await launchBrowser(browserArgs);
  });
  after(async () => {
    await served.browser?.close();
    await served.server?.close();
    served.own.remove();
  });
  return served;
}

export { servedPage };
