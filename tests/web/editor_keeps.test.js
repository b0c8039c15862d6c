// What the collection editor keeps: an entry of the form that is refused
// writes nothing, and a file that is no UTF-8 keeps its bytes through the
// form, Save and the link.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Downloads } from './lib/downloads.js';
import {
  assertAppliedLikeRenderer,
  assertLikeRenderer,
  collectionText,
  linkOfTheView,
  queryOf,
  viewOfLink,
  waitForRecords,
} from './lib/editor.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const { own, withPage } = served;

// The example file of the reader's tests, its records on lines 3 to 5.
const BASE = '2 0 0 1\n3\n1 2 1 1 1 1\n3 30 1 0 0 0 0 0\n5 1 0 0 0 0.5\n';

describe('what the editor keeps', () => {
  const typeInto = (/** @type {string} */ label, /** @type {string} */ value) => async (/** @type {ViewerPage} */ page) => {
    const selector = `input[aria-label="${label}"]`;
    await page.page.click(selector, { clickCount: 3 });
    await page.page.keyboard.type(value);
  };
  const starts = (/** @type {ViewerPage} */ page) => page.state().then((s) => s.starts);
  const rest = () => new Promise((done) => setTimeout(done, 600));

  // The entry "4 5" is refused as a whole: its first number, accepted while
  // it was typed, is taken back, so the text is the file's again.
  const REFUSED = [
    { name: 'typed at once', pause: false, starts: 1 },
    { name: 'after its first number was applied', pause: true, starts: 3 },
  ];
  for (const entry of REFUSED) {
    test(`a refused entry writes nothing: "4 5" ${entry.name}`, async () => {
      const collection = own.add('refused_base.txt', BASE);
      await withPage(`?collection=${collection.query}`, async (page) => {
        await page.waitFor(1, 1);
        await waitForRecords(page);
        const label = 'Record 1, factor';
        await typeInto(label, '4')(page);
        if (entry.pause) {
          await page.waitFor(2, 1);
          assert.equal(await collectionText(page), BASE.replace('1 2 1', '1 4 1'));
        }
        await page.page.keyboard.type(' 5');
        assert.equal(await collectionText(page), BASE);
        assert.equal(
          await page.page.$eval(`input[aria-label="${label}"]`, (i) => i.validationMessage),
          'One number, without blanks',
        );
        // The view follows the text back, where it had followed the entry.
        await rest();
        assert.equal(await starts(page), entry.starts);
        await assertLikeRenderer(page, entry.starts, Buffer.from(BASE), []);
      });
    });
  }

  // Latin-1 with CR LF line ends: a comment with é and ° after the records.
  const LATIN1 = Buffer.from(
    '2 0 0 1\r\n3\r\n1 2 1 1 1 1\r\n3 30 1 0 0 0 0 0\r\n5 1 0 0 0 0.5\r\ncaf\xe9 \xb0\r\n',
    'latin1',
  );
  const LATIN1_EDITED = Buffer.from(LATIN1.toString('latin1').replace('3 30 ', '3 45 '), 'latin1');

  /** @param {ViewerPage} page @param {string} name */
  async function saved(page, name) {
    const downloads = await Downloads.allow(page.page);
    try {
      await page.page.click('#save-collection');
      return await downloads.read(name);
    } finally {
      downloads.remove();
    }
  }

  test('a Latin-1 file edited by form: Save and the link keep every other byte', async () => {
    const collection = own.add('latin1.txt', LATIN1);
    let href;
    await withPage(`?collection=${collection.query}`, async (page) => {
      await page.waitFor(1, 1);
      await waitForRecords(page);
      assert.equal(await collectionText(page), LATIN1.toString('latin1').replace(/\r\n/g, '\n'));
      await typeInto('Record 2, angle', '45')(page);
      await assertAppliedLikeRenderer(page, LATIN1_EDITED, []);
      assert.deepEqual(await saved(page, 'latin1.txt'), LATIN1_EDITED);
      href = await linkOfTheView(page);
      assert.deepEqual(Buffer.from(viewOfLink(href).bytes, 'latin1'), LATIN1_EDITED);
    });
    await withPage(queryOf(href), async (page) => {
      await assertLikeRenderer(page, 1, LATIN1_EDITED, []);
      assert.deepEqual(await saved(page, 'tovTrans1A.txt'), LATIN1_EDITED);
    });
  });
});
