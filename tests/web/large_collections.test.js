// The page on collections far larger than any drawn by hand: one whose echo
// is a single line of tens of megabytes, and a large file of valid records.
// The tab lives, and the console keeps the newest part of the report within
// its bounds, byte for byte the desktop's.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { Downloads } from './lib/downloads.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const { own } = served;

const MAX_LINES = 10000;
const MAX_CHARS = 500000;
const CUT_NOTE = '[the start of this line is cut]';
// The note under the console's buttons once it holds only its newest part.
const KEPT_NOTE =
  'The console keeps the newest 10,000 lines and 500,000 characters of the report ' +
  'and has dropped the older part; Copy and Download give what it keeps.';

// Records of code 0 alone: each echoes "----- Affine#N Type 0" and leaves
// the line open, so that the whole echo is one line.
/** @param {number} count */
function codeOnly(count) {
  return `0 0 0 1\n${count}\n${'0 '.repeat(count)}`;
}

// The newest `length` characters of the echo of codeOnly(count) up to its
// last record, made from its end (the whole is hundreds of megabytes).
/** @param {number} count @param {number} length */
function codeOnlyEchoTail(count, length) {
  const pieces = [];
  let total = 0;
  for (let n = count; n >= 1 && total < length; --n) {
    const piece = `----- Affine#${n} Type 0`;
    pieces.push(piece);
    total += piece.length;
  }
  return pieces.reverse().join('').slice(-length);
}

const { withPage } = served;

// What the pane shows for a line it cut: the mark's words (not in the text)
// and whether the mark stands before the pane's first text, in its first
// block.
/** @param {ViewerPage} page */
function cutMark(page) {
  return page.page.$eval('#console', (pane) => {
    const mark = pane.querySelector('.cut');
    return mark === null
      ? null
      : {
          words: getComputedStyle(mark, '::before').content,
          first: pane.firstChild?.firstChild === mark,
          noteShown: !document.getElementById('console-cut').hidden,
          note: document.getElementById('console-cut').textContent,
        };
  });
}

/** @param {ViewerPage} page @param {string} file */
async function fileInput(page, file) {
  await page.uploadFile(file);
}

describe('a collection whose echo is one huge line', () => {
  test('5 MB by ?collection=: the tab lives and the pane holds the newest part, cut', async () => {
    const collection = own.add('code_only_5mb.txt', codeOnly(2500000));
    const bytes = collection.bytes();
    assert.ok(bytes.length >= 5e6, `${bytes.length} bytes`);
    const [expected, withKey] = await Promise.all([
      render(bytes),
      render(bytes, [{ keys: 'r' }]),
    ]);
    assert.ok(expected.stdout.length > 60e6, 'the desktop echoes one line of 60 MB and more');
    await withPage(`?collection=${collection.query}`, async (page) => {
      await page.waitFor(1, 1, 120000);
      assert.equal(await page.console(), expected.stdout.slice(-MAX_CHARS));
      assert.equal(await page.text('#diagnostics'), expected.stderr);
      assert.deepEqual(await cutMark(page), {
        words: JSON.stringify(`${CUT_NOTE} `),
        first: true,
        noteShown: true,
        note: KEPT_NOTE,
      });
      // The next frame cuts the same line further.
      await page.pressKey('r');
      await page.waitFor(1, 2);
      assert.equal(await page.console(), withKey.stdout.slice(-MAX_CHARS));
      assert.equal((await cutMark(page))?.first, true);
      assert.deepEqual(page.errors, []);
    });
  });

  test('20 MB by the file input: the tab lives and the pane holds the newest part', async () => {
    const count = 10000000;
    own.add('code_only_20mb.txt', codeOnly(count));
    // The echo after the records is the same for every count.
    const small = await render(Buffer.from(codeOnly(3)));
    const afterRecords = small.stdout.slice(small.stdout.indexOf('Finish Read Special Files'));
    const expected =
      codeOnlyEchoTail(count, MAX_CHARS - afterRecords.length) + afterRecords;
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      await fileInput(page, path.join(own.dir, 'code_only_20mb.txt'));
      await page.waitFor(2, 1, 120000);
      assert.equal(await page.console(), expected);
      assert.equal(
        await page.text('#diagnostics'),
        `tovTrans1A.txt: ${count} records, only the first 90 are used\n`,
      );
      assert.equal((await cutMark(page))?.first, true);
      assert.deepEqual(page.errors, []);
    });
  });

  test('an ordinary start shows no mark and no note', async () => {
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      assert.equal(await cutMark(page), null);
      assert.equal(await page.page.$eval('#console-cut', (/** @type {HTMLElement} */ note) => note.hidden), true);
    });
  });
});

describe('a large file of valid records', () => {
  const records = 1666666;
  const name = 'valid_20mb.txt';
  own.add(name, `2 0 0 1\n${records}\n${'1 2 1 1 1 1\n'.repeat(records)}`);
  const file = path.join(own.dir, name);

  test('"Reading NAME (20 MB)..." is on screen before the start, and gone after it', async () => {
    const expected = await render(fs.readFileSync(file));
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      // Each text the note takes, with the start and frame it came at, and
      // what it said at the next animation frame (painted just after).
      await page.page.evaluate(() => {
        const note = document.getElementById('progress');
        window.notes = [];
        new MutationObserver(() => {
          /** @type {Window['notes'][number]} */
          const seen = { text: note.textContent, starts: window.quadrivue.starts };
          seen.frames = window.quadrivue.frames;
          window.notes.push(seen);
          requestAnimationFrame(() => {
            seen.atNextPaint = note.textContent;
          });
        }).observe(note, { childList: true, characterData: true, subtree: true });
      });
      await fileInput(page, file);
      await page.waitFor(2, 1, 120000);
      const notes = await page.page.evaluate(() => window.notes);
      const reading = `Reading ${name} (20 MB)...`;
      assert.deepEqual(notes[0], { text: reading, starts: 2, frames: 0, atNextPaint: reading });
      assert.equal(await page.text('#progress'), '');
      const lines = expected.stdout.split('\n').slice(0, -1);
      assert.equal(await page.console(), lines.slice(-MAX_LINES).join('\n') + '\n');
      assert.deepEqual(page.errors, []);
    });
  });

  test('the editor leaves it out of its text, and Save the collection saves it whole', async () => {
    await withPage('', async (page) => {
      const downloads = await Downloads.allow(page.page);
      try {
        await page.waitFor(1, 1);
        await fileInput(page, file);
        await page.waitFor(2, 1, 120000);
        assert.equal(
          await page.text('#records-state'),
          'The collection (20 MB) is larger than the editor shows (1.0 MB): the viewer runs ' +
            'on it, and Save the collection saves it whole.',
        );
        assert.deepEqual(
          await page.page.$eval('#collection-text', (/** @type {HTMLInputElement} */ t) => [t.value, t.readOnly]),
          ['', true],
        );
        await page.page.click('#save-collection');
        assert.ok((await downloads.read(name)).equals(fs.readFileSync(file)));
        // Apply starts afresh on the same collection, not on the empty text.
        await page.page.click('#apply');
        await page.waitFor(3, 1, 120000);
        assert.equal(
          await page.text('#diagnostics'),
          `tovTrans1A.txt: ${records} records, only the first 90 are used\n`,
        );
      } finally {
        downloads.remove();
      }
    });
  });
});
