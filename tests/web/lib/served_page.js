'use strict';
// What every browser test file starts with: the page served with the
// collections beside it and one headless Chromium, up before the file's first
// test and ended after its last.
const { after, before } = require('node:test');
const { launchBrowser } = require('./browser');
const { mounts, OwnCollections } = require('./collections');
const { ViewerPage, WEB_DIR } = require('./page');
const { startServer } = require('./server');

// Registers the hooks; the object's own collections are there at once,
// its server and browser (and open(query, options), a new page of the
// viewer, options as ViewerPage.open's; withPage(query, body), body run on
// such a page, closed after) from the first test on. browserArgs: further
// flags of the browser.
function servedPage(browserArgs = []) {
  const served = {
    own: new OwnCollections(),
    server: undefined,
    browser: undefined,
    open: (query, options) => ViewerPage.open(served.browser, served.server.origin, query, options),
    withPage: async (query, body) => {
      const page = await served.open(query);
      try {
        await body(page);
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

module.exports = { servedPage };
