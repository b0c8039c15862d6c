// Undo and redo of the collection's edits, with Ctrl+Z, Ctrl+Shift+Z and the
// buttons, each applied as an edit is (the keys and drags since the start
// played again); camera moves are no steps. A paste into the editor: a real
// clipboard paste of a megabyte shows in the text; one of more is taken as
// the file button takes a large file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { Downloads } from './lib/downloads.js';
import { collectionText, waitForRecords } from './lib/editor.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */
/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

const served = servedPage();
const DEFAULT = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'), 'latin1');

// The console is the renderer's for `text` and `events`, whatever starts it
// took.
/** @param {ViewerPage} page @param {string} text @param {ViewerEvent[]} events */
async function assertRunsOn(page, text, events) {
  const expected = await render(Buffer.from(text, 'latin1'), events);
  await page.page.waitForFunction(
    (/** @type {string} */ stdout) => document.getElementById('console').textContent === stdout,
    { timeout: 30000, polling: 20 },
    expected.stdout,
  );
  assert.equal(await collectionText(page), text);
}

/** @param {ViewerPage} page @param {string} selector @param {string} number */
async function typeNumber(page, selector, number) {
  await page.page.click(selector, { clickCount: 3 });
  await page.page.keyboard.type(number);
}

const buttons = (/** @type {ViewerPage} */ page) =>
  page.page.evaluate(() =>
    ['#undo', '#redo'].map((s) => /** @type {HTMLButtonElement} */ (document.querySelector(s)).disabled),
  );

describe('undo and redo of the collection', () => {
  test('Ctrl+Z, Ctrl+Shift+Z and the buttons step through the edits', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        assert.deepEqual(await buttons(page), [true, true]);
        // An edit of a number (applied after a pause, typed digit by digit:
        // one step), a camera move, and a record added.
        await typeNumber(page, 'input[data-path="projectionVector.0"]', '0.75');
        const edited = DEFAULT.replace(/^0\.5 /, '0.75 ');
        await assertRunsOn(page, edited, []);
        await page.page.focus('#view');
        await page.page.keyboard.press('ArrowRight');
        /** @type {ViewerEvent[]} */
        const drag = [{ orbit: [20, 0] }];
        await waitForRecords(page);
        await page.page.click('#add-record');
        await waitForRecords(page);
        const added = await collectionText(page);
        assert.notEqual(added, edited);
        await assertRunsOn(page, added, drag);

        await page.page.focus('#view');
        await page.page.keyboard.down('Control');
        await page.page.keyboard.press('KeyZ');
        await page.page.keyboard.up('Control');
        await assertRunsOn(page, edited, drag);
        await waitForRecords(page);
        await page.page.click('#undo');
        await assertRunsOn(page, DEFAULT, drag);
        assert.deepEqual(await buttons(page), [true, false]);
        await waitForRecords(page);
        await page.page.focus('#view');
        await page.page.keyboard.down('Control');
        await page.page.keyboard.down('Shift');
        await page.page.keyboard.press('KeyZ');
        await page.page.keyboard.up('Shift');
        await page.page.keyboard.up('Control');
        await assertRunsOn(page, edited, drag);
        await waitForRecords(page);
        await page.page.click('#redo');
        await assertRunsOn(page, added, drag);
        assert.deepEqual(await buttons(page), [false, true]);
      },
      { firstFrame: true },
    );
  });

  test('a new collection starts a new history', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        await page.page.click('#add-record');
        await waitForRecords(page);
        assert.deepEqual(await buttons(page), [false, true]);
        await page.page.select('#collection', 'stepped_rotation.txt');
        await page.waitFor(3, 1);
        assert.deepEqual(await buttons(page), [true, true]);
      },
      { firstFrame: true },
    );
  });
});

// A collection of `bytes` bytes about, of valid records.
/** @param {number} bytes */
function collectionOf(bytes) {
  const count = Math.floor((bytes - 20) / 12);
  return `2 0 0 1\n${count}\n${'1 2 1 1 1 1\n'.repeat(count)}`;
}

/** @param {ViewerPage} page @param {string} text */
async function paste(page, text) {
  await page.page.browserContext().overridePermissions(served.server.origin, [
    'clipboard-read',
    'clipboard-write',
    'clipboard-sanitized-write',
  ]);
  await page.page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await page.page.focus('#collection-text');
  await page.page.keyboard.down('Control');
  await page.page.keyboard.press('KeyA');
  await page.page.keyboard.press('KeyV');
  await page.page.keyboard.up('Control');
}

describe('a paste into the editor', () => {
  test('a megabyte shows in the text, and Apply runs it', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        const text = collectionOf(1e6);
        assert.ok(text.length <= 1e6);
        await paste(page, text);
        await page.page.waitForFunction(
          (n) =>
            /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value
              .length === n,
          { timeout: 60000, polling: 50 },
          text.length,
        );
        assert.equal(await collectionText(page), text);
        await page.page.click('#apply');
        await page.waitFor(2, 1, 60000);
        await waitForRecords(page);
        assert.equal(
          await page.text('#record-count'),
          `Number of records: ${Math.floor((1e6 - 20) / 12)}`,
        );
      },
      { firstFrame: true },
    );
  });

  test('more than a megabyte runs whole, stays out of the text and is saved whole', async () => {
    await served.withPage(
      '',
      async (page) => {
        const downloads = await Downloads.allow(page.page);
        try {
          await waitForRecords(page);
          const text = collectionOf(2e6);
          await paste(page, text);
          await page.waitFor(2, 1, 60000);
          assert.equal(await collectionText(page), '');
          assert.ok(await page.page.$eval('#collection-text', (/** @type {HTMLTextAreaElement} */ a) => a.readOnly));
          assert.equal(
            await page.text('#records-state'),
            'The collection (2.0 MB) is larger than the editor shows (1.0 MB): the viewer ' +
              'runs on it, and Save the collection saves it whole.',
          );
          await page.page.click('#save-collection');
          assert.equal((await downloads.read('tovTrans1A.txt')).toString('latin1'), text);
        } finally {
          downloads.remove();
        }
      },
      { firstFrame: true },
    );
  });
});
