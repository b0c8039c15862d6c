// The whole view in the link: a fresh page on the link of a view shows the
// same console, byte for byte, as quadrivue-render for the collection and
// every key and drag since the start. A shipped example goes by its name,
// any other text in the fragment; a link too long to carry is not offered.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import zlib from 'node:zlib';
import { EXAMPLES, FIXTURES } from './lib/collections.js';
import {
  collectionText,
  frames,
  linkOfTheView,
  queryOf,
  setCollectionText,
  viewOfLink,
} from './lib/editor.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

const served = servedPage();
const { own } = served;

/** @type {ViewerEvent[]} */
const SCRIPT = [
  { keys: 'rr>' },
  { orbit: [40, -30] },
  { pan: [-25, 10] },
  { zoom: 15 },
  { keys: 'xo<' },
];

/** @param {string} dir @param {string} name */
function read(dir, name) {
  return fs.readFileSync(path.join(dir, name), 'latin1');
}

// Ninety rotations, each in a plane and by an angle of its own.
function ninetyRecords() {
  let text = '1 0.5 0.25 1\n90\n';
  for (let i = 0; i < 90; ++i) {
    const planes = [0, 0, 0, 0, 0, 0];
    planes[i % 6] = 1;
    text += `${i % 2 === 0 ? 3 : 6} ${(i * 7) % 45} ${planes.join(' ')}\n`;
  }
  return text;
}

const { withPage } = served;

// Views made on a page: opened at `query`, with `text` applied (when given)
// after the first part of the script, then the rest of it.
const VIEWS = [
  { name: 'a shipped example', query: '?collection=rotation_xq.txt', example: 'rotation_xq.txt' },
  {
    name: 'an edited example',
    query: '?collection=stepped_rotation.txt',
    text: read(EXAMPLES, 'stepped_rotation.txt'),
    edit: (/** @type {string} */ text) => text.replace('6 15 1', '6 22.5 1'),
  },
  {
    name: 'a damaged collection',
    query: '?collection=fixtures/letter_in_record.txt',
    text: read(FIXTURES, 'letter_in_record.txt'),
  },
  { name: 'ninety records', text: ninetyRecords() },
];

describe('a fresh page on the link shows the same view', () => {
  for (const view of VIEWS) {
    test(view.name, async () => {
      const [first, rest] = [SCRIPT.slice(0, 2), SCRIPT.slice(2)];
      let text = view.example ? read(EXAMPLES, view.example) : view.text;
      let link;
      let shown;
      await withPage(view.query ?? '', async (page) => {
        await page.waitFor(1, 1);
        await page.play(first);
        if (view.edit || !view.query) {
          if (view.edit) text = view.edit(text);
          await setCollectionText(page, text);
          await page.page.click('#apply');
          await page.waitFor(2, frames(first));
        }
        await page.play(rest);
        link = await linkOfTheView(page);
        shown = await page.console();
      });
      assert.notEqual(link, null);
      const carried = viewOfLink(link);
      if (view.example) assert.deepEqual(Object.keys(carried), ['example', 'events']);
      else assert.equal(carried.text, text);
      assert.equal(carried.example, view.example);

      const expected = await render(Buffer.from(text, 'latin1'), SCRIPT);
      assert.equal(shown, expected.stdout);
      await withPage(queryOf(link), async (page) => {
        await page.waitFor(1, frames(SCRIPT));
        assert.equal(await page.console(), expected.stdout);
        assert.equal(await page.text('#diagnostics'), expected.stderr);
        assert.equal(await collectionText(page), text);
        assert.equal(await page.text('#message'), '');
      });
    });
  }

  test("a link of today's form goes on, and its own link carries its keys", async () => {
    const keys = '>>>r';
    const expected = await render(Buffer.from(read(EXAMPLES, 'stepped_rotation.txt'), 'latin1'), [
      { keys },
    ]);
    let link;
    const query = `?collection=stepped_rotation.txt&keys=${encodeURIComponent(keys)}`;
    await withPage(query, async (page) => {
      await page.waitFor(1, 1 + keys.length);
      assert.equal(await page.console(), expected.stdout);
      link = await linkOfTheView(page);
    });
    assert.deepEqual(viewOfLink(link), { example: 'stepped_rotation.txt', events: [{ keys }] });
    await withPage(queryOf(link), async (page) => {
      await page.waitFor(1, 1 + keys.length);
      assert.equal(await page.console(), expected.stdout);
    });
  });
});

describe('a link that cannot be had', () => {
  test('a view too long for a link is not offered: save the collection instead', async () => {
    // Ninety records of forty random digits a number do not compress.
    let seed = 12345;
    const digits = () =>
      Array.from({ length: 40 }, () => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return String(seed % 10);
      }).join('');
    let text = '2 0 0 1\n90\n';
    for (let i = 0; i < 90; ++i) {
      text += `2 ${Array.from({ length: 5 }, () => `0.${digits()}`).join(' ')}\n`;
    }
    const collection = own.add('incompressible.txt', text);
    await withPage(`?collection=${collection.query}`, async (page) => {
      await page.waitFor(1, 1);
      assert.equal(await linkOfTheView(page), null);
      assert.match(
        await page.text('#link'),
        /^This view would need a link of \d+ characters, too long to share: save the collection instead$/,
      );
      const length = Number((await page.text('#link')).match(/\d+/)[0]);
      assert.ok(length > 8000, `${length}`);
      assert.equal(await page.page.$eval('#copy-link', (/** @type {HTMLInputElement} */ b) => b.disabled), true);
      // A shorter text makes a link again.
      await setCollectionText(page, '2 0 0 1\n0\n');
      await page.page.click('#apply');
      await page.waitFor(2, 1);
      assert.notEqual(await linkOfTheView(page), null);
      assert.equal(await page.page.$eval('#copy-link', (/** @type {HTMLButtonElement} */ b) => b.disabled), false);
    });
  });

  const fallBack = ', so the viewer shows tovTrans1A.txt.';
  const unknown = JSON.stringify({ example: 'nothing.txt', events: [] });
  const BAD = [
    ['not base64url', '#view=ab$c', "The link's view could not be read: it is not base64url"],
    ['not compressed', '#view=aGVsbG8', "The link's view could not be read: it does not unpack"],
    [
      'no shipped example',
      '#view=' + zlib.deflateRawSync(unknown).toString('base64url'),
      'The link names "nothing.txt", which is no shipped example',
    ],
  ];
  for (const [name, fragment, message] of BAD) {
    test(`a fragment that is ${name}`, async () => {
      await withPage(fragment, async (page) => {
        await page.waitFor(1, 1);
        assert.equal(await page.text('#message'), message + fallBack);
        const expected = await render(Buffer.from(read(EXAMPLES, 'tovTrans1A.txt'), 'latin1'));
        assert.equal(await page.console(), expected.stdout);
      });
    });
  }
});

describe('a link of more keys and drags than a link may play', () => {
  test('starts its collection without them, and says so', async () => {
    const events = [{ keys: 'r'.repeat(100000) }, { orbit: [1, 1] }];
    const view = JSON.stringify({ example: 'rotation_xq.txt', events });
    await withPage('#view=' + zlib.deflateRawSync(view).toString('base64url'), async (page) => {
      await page.waitFor(1, 1);
      assert.equal(
        await page.text('#message'),
        'The link holds 100,001 keys and drags, more than the 100,000 a link may play, ' +
          'so none were played.',
      );
      const expected = await render(Buffer.from(read(EXAMPLES, 'rotation_xq.txt'), 'latin1'));
      assert.equal(await page.console(), expected.stdout);
      assert.deepEqual(await page.state(), { starts: 1, frames: 1 });
    });
  });
});

describe('Copy link', () => {
  test('puts the link on the clipboard', async () => {
    const context = served.browser.defaultBrowserContext();
    await context.overridePermissions(served.server.origin, ['clipboard-read', 'clipboard-write']);
    await withPage('?collection=rotation_zq.txt&keys=rr', async (page) => {
      await page.waitFor(1, 3);
      const link = await linkOfTheView(page);
      await page.page.click('#copy-link');
      assert.equal(await page.page.evaluate(() => navigator.clipboard.readText()), link);
      assert.equal(await page.text('#copy-link'), 'Copied');
    });
  });
});
