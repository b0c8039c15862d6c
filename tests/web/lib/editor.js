// The page's collection editor and its link, driven as a user drives them.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { WAIT_MS } from './page.js';
import { render } from './renderer.js';
import { pageModule } from './site.js';

/** @type {typeof import('../../../src/web/page/view_link.js')} */
const { eventFrames } = await pageModule('view_link.js');


/** @typedef {import('../../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */
/** @typedef {import('./page.js').ViewerPage} ViewerPage */

// The frames a session of `events` draws: the start's, and the events'.
/** @param {ViewerEvent[]} events */
function frames(events) {
  return 1 + eventFrames(events);
}

// The console and the diagnostics are the renderer's for `bytes` and `events`
// on start number `starts`.
/** @param {ViewerPage} page @param {number} starts @param {Buffer | null} bytes @param {ViewerEvent[]} events */
async function assertLikeRenderer(page, starts, bytes, events) {
  const expected = await render(bytes, events);
  await page.waitFor(starts, frames(events));
  assert.equal(await page.console(), expected.stdout);
  assert.equal(await page.text('#diagnostics'), expected.stderr);
  assert.deepEqual(await page.state(), { starts, frames: frames(events) });
}

// The same once the form's edits have been applied, however many starts the
// pauses between the user's steps made.
/** @param {ViewerPage} page @param {Buffer | null} bytes @param {ViewerEvent[]} events */
async function assertAppliedLikeRenderer(page, bytes, events) {
  const expected = await render(bytes, events);
  try {
    await page.page.waitForFunction(
      (/** @type {string} */ stdout) => document.getElementById('console')?.textContent === stdout,
      { timeout: WAIT_MS, polling: 20 },
      expected.stdout,
    );
  } catch {
    assert.equal(await page.console(), expected.stdout);
  }
  assert.equal(await page.text('#diagnostics'), expected.stderr);
  const state = await page.state();
  assert.ok(state !== null);
  assert.ok(state.starts >= 2, `started afresh (${state.starts})`);
  assert.equal(state.frames, frames(events));
}

/** @param {ViewerPage} page */
function collectionText(page) {
  return page.page.$eval('#collection-text', (area) => /** @type {HTMLTextAreaElement} */ (area).value);
}

// The text replaced as a paste would replace it.
/** @param {ViewerPage} page @param {string} text */
function setCollectionText(page, text) {
  return page.page.$eval(
    '#collection-text',
    (element, value) => {
      const area = /** @type {HTMLTextAreaElement} */ (element);
      area.focus();
      area.select();
      document.execCommand('insertText', false, value);
      if (area.value !== value) {
        area.value = value;
        area.dispatchEvent(new Event('input', { bubbles: true }));
      }
    },
    text,
  );
}

// Waits until the table is of the current start's collection.
/** @param {ViewerPage} page */
async function waitForRecords(page) {
  await page.page.waitForFunction(
    () => document.getElementById('records-state')?.dataset.state === 'ready',
    { timeout: WAIT_MS, polling: 10 },
  );
}

// Waits until the link holds every event of the current start, and gives it.
/** @param {ViewerPage} page @returns {Promise<string | null>} */
async function linkOfTheView(page) {
  await page.page.waitForFunction(
    () => {
      const q = window.quadrivue;
      return q.frames > 0 && q.linkEvents === q.frames - 1;
    },
    { timeout: WAIT_MS, polling: 10 },
  );
  return page.page.$eval('#link', (a) => (a.hasAttribute('href') ? /** @type {HTMLAnchorElement} */ (a).href : null));
}

// What a link's fragment holds, unpacked here as the page packs it.
/** @param {string} href */
function viewOfLink(href) {
  const fragment = new URL(href).hash;
  if (!fragment.startsWith('#view=')) throw new Error(`no view in ${href}`);
  const packed = Buffer.from(fragment.slice('#view='.length), 'base64url');
  return JSON.parse(zlib.inflateRawSync(packed).toString('utf8'));
}

// The search part and fragment of a link, for ServedPage.open.
/** @param {string} href */
function queryOf(href) {
  const url = new URL(href);
  return url.search + url.hash;
}

export {
  assertAppliedLikeRenderer,
  assertLikeRenderer,
  frames,
  collectionText,
  setCollectionText,
  waitForRecords,
  linkOfTheView,
  viewOfLink,
  queryOf,
};
