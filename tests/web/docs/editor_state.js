// The state the manual's pictures of the editor show: stepped_rotation.txt
// after three steps and a record added by the form, the code editor in
// place with the collection's lines and the status line at rest. Each is
// waited for, not slept on, so that a picture is the same on every run.
import { ViewerPage } from '../lib/page.js';
import { waitForRecords } from '../lib/editor.js';

const WAIT_MS = 30000;

/**
 * @param {import('puppeteer-core').Browser} browser
 * @param {string} origin
 * @param {import('puppeteer-core').Viewport} viewport
 * @param {'light' | 'dark'} [scheme]
 */
async function openEditorState(browser, origin, viewport, scheme = 'light') {
  const page = await ViewerPage.open(browser, origin, '?collection=stepped_rotation.txt', {
    viewport,
    before: (tab) => tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]),
  });
  await page.waitFor(1, 1);
  await page.play([{ keys: '>>>' }]);
  await page.page.select('#new-record-type', '2');
  await page.page.click('#add-record');
  await page.waitFor(2, 4);
  await waitForRecords(page);
  await page.page.waitForSelector('.cm-content#collection-text', { timeout: WAIT_MS });
  await page.page.waitForFunction(
    () => /global step 3\b/.test(document.getElementById('view-status')?.textContent ?? ''),
    { timeout: WAIT_MS, polling: 20 },
  );
  return page;
}

// The editor brought into sight as a skip link or a scroll would, where it
// is not in sight already, and two frames for the page to paint it.
/** @param {ViewerPage} page */
async function showEditor(page) {
  await page.page.$eval('.editor', (editor) => {
    const box = editor.getBoundingClientRect();
    if (box.top < 0 || box.top > window.innerHeight / 2) editor.scrollIntoView({ block: 'start' });
  });
  await page.page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(undefined)))),
  );
}

export { openEditorState, showEditor };
