// The focus stays where the user acted: a button pressed keeps it, so that
// it can be pressed again at once; Ctrl+Z keeps it too; the skip links take
// it to the view, the collection and the console; the page's shortcuts work
// from anywhere; in a records field Ctrl+Z is the field's own, and a number
// typed there is taken only once it is a whole number at rest.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { Downloads } from './lib/downloads.js';
import { collectionText, waitForRecords } from './lib/editor.js';
import { LAPTOP, PHONE } from './lib/page.js';
import { decode } from './lib/picture.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const DEFAULT = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'));
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** @param {ViewerPage} page */
function focused(page) {
  return page.page.evaluate(() => {
    const e = document.activeElement;
    return e === null ? null : e.id || e.getAttribute('data-key') || e.getAttribute('data-camera') || e.tagName;
  });
}

/** @param {ViewerPage} page */
async function axeViolations(page) {
  await page.page.evaluate(AXE);
  return page.page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

/** @param {ViewerPage} page @param {string} combo  e.g. 'Control+KeyZ' */
async function chord(page, combo) {
  const keys = combo.split('+');
  const { keyboard } = page.page;
  for (const key of keys.slice(0, -1)) await keyboard.down(/** @type {any} */ (key));
  await keyboard.press(/** @type {any} */ (keys[keys.length - 1]));
  for (const key of keys.slice(0, -1).reverse()) await keyboard.up(/** @type {any} */ (key));
}

const rest = (/** @type {number} */ ms) => new Promise((done) => setTimeout(done, ms));

describe('a button pressed keeps the focus', () => {
  // Each kind of button, pressed from the keyboard, and what it did.
  /** @type {[string, string, (page: ViewerPage) => Promise<void>][]} */
  const BUTTONS = [
    ['a key', '#keys button[data-key="r"]', (page) => page.waitFor(1, 2)],
    ['a camera button', 'button[data-camera="orbit-left"]', (page) => page.waitFor(1, 2)],
    ['Reset view (a restart)', '#reset-view', (page) => page.waitFor(2, 1)],
    ['Apply (a restart from the editor)', '#apply', (page) => page.waitFor(2, 1)],
    ['Add (a record, applied)', '#add-record', (page) => page.waitFor(2, 1)],
    // A record's buttons are built anew with the table: the one in the same place takes it.
    ['a record moved down', 'button[aria-label="Move record 1 down"]', (page) => page.waitFor(2, 1)],
    ['a record removed', 'button[aria-label="Remove record 1"]', (page) => page.waitFor(2, 1)],
    ['? Keys (the dialog, closed)', '#show-keys', async (page) => {
      await page.page.keyboard.press('Escape');
      await page.page.waitForFunction(() => !(/** @type {HTMLDialogElement} */ (document.getElementById('key-help')).open));
    }],
    ['Copy', '#copy', async (page) => {
      await page.page.waitForFunction(() => document.getElementById('copy').textContent === 'Copied');
    }],
  ];
  for (const [name, selector, did] of BUTTONS) {
    test(name, async () => {
      await served.withPage(
        '',
        async (page) => {
          await page.page.browserContext().overridePermissions(served.server.origin, ['clipboard-read', 'clipboard-write']);
          await waitForRecords(page);
          await page.page.focus(selector);
          await page.page.keyboard.press('Enter');
          await did(page);
          await waitForRecords(page);
          assert.equal(await page.page.evaluate((s) => document.activeElement === document.querySelector(s), selector), true,
            `the focus is on ${await focused(page)}`);
        },
        { viewport: LAPTOP, firstFrame: true },
      );
    });
  }

  test('Play, then Stop: no Tab between them', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.focus('#play');
        await page.page.keyboard.press('Enter');
        await page.waitFor(1, 3);
        assert.equal(await focused(page), 'play');
        assert.equal(await page.text('#play'), 'Stop');
        await page.page.keyboard.press('Enter');
        assert.equal(await page.text('#play'), 'Play');
        const { frames } = await page.state();
        await rest(300);
        assert.equal((await page.state()).frames, frames);
      },
      { firstFrame: true },
    );
  });

  test('Save picture, and Save picture again', async () => {
    await served.withPage(
      '',
      async (page) => {
        const downloads = await Downloads.allow(page.page);
        try {
          await page.page.focus('#save-picture');
          await page.page.keyboard.press('Enter');
          await downloads.read('quadrivue.png');
          assert.equal(await focused(page), 'save-picture');
        } finally {
          downloads.remove();
        }
      },
      { firstFrame: true },
    );
  });

  test('a key button tapped on a phone keeps the focus, and the view still takes the keys', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.tap('#keys button[data-key="o"]');
        await page.waitFor(1, 2);
        assert.equal(await focused(page), 'o');
        await page.page.focus('#view');
        await page.pressKey('r');
        await page.waitFor(1, 3);
        assert.equal(await page.console(), (await render(DEFAULT, [{ keys: 'or' }])).stdout);
      },
      { viewport: PHONE, firstFrame: true },
    );
  });
});

describe('Ctrl+Z keeps the focus', () => {
  for (const [name, selector, expected] of [
    ['on a button', '#play', 'play'],
    ['on the view (its new canvas)', '#view', 'view'],
  ]) {
    test(name, async () => {
      await served.withPage(
        '',
        async (page) => {
          await waitForRecords(page);
          await page.page.click('#add-record');
          await page.waitFor(2, 1);
          await waitForRecords(page);
          await page.page.focus(selector);
          await chord(page, 'Control+KeyZ');
          await page.waitFor(3, 1);
          assert.equal(Buffer.from(await collectionText(page), 'latin1').equals(DEFAULT), true);
          assert.equal(await focused(page), expected);
        },
        { firstFrame: true },
      );
    });
  }
});

describe('the skip links', () => {
  for (const [k, [name, target]] of /** @type {[string, string][]} */ ([
    ['Skip to the view', '#view'],
    ['Skip to the collection', '#collection-text'],
    ['Skip to the console', '#console'],
  ]).entries()) {
    for (const [screen, viewport] of /** @type {[string, import('puppeteer-core').Viewport][]} */ ([
      ['a laptop', LAPTOP],
      ['a phone', PHONE],
    ])) {
      test(`${name}, the ${k + 1}. stop of Tab, on ${screen}`, async () => {
        await served.withPage(
          '',
          async (page) => {
            await waitForRecords(page);
            // Let the address take the view's link first.
            await rest(600);
            const address = await page.page.evaluate(() => location.href);
            // Tab from the top of the page.
            await page.page.evaluate(() => {
              document.body.tabIndex = -1;
              document.body.focus();
              document.body.removeAttribute('tabindex');
            });
            for (let i = 0; i <= k; ++i) await page.page.keyboard.press('Tab');
            const link = await page.page.evaluate(() => {
              const e = /** @type {HTMLElement} */ (document.activeElement);
              const r = e.getBoundingClientRect();
              const onTop = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === e;
              return {
                text: e.textContent,
                inView: onTop && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.height >= 44,
              };
            });
            assert.deepEqual(link, { text: name, inView: true });
            if (k === 0) assert.deepEqual(await axeViolations(page), []);
            await page.page.keyboard.press('Enter');
            const landed = await page.page.evaluate(
              (s) => document.querySelector(s)?.contains(document.activeElement) ?? false,
              target,
            );
            assert.equal(landed, true, `the focus is on ${await focused(page)}`);
            assert.equal(await page.page.evaluate(() => location.href), address, 'the address keeps the view');
            if (target === '#view') {
              await page.pressKey('r');
              await page.waitFor(1, 2);
            }
          },
          { viewport, firstFrame: true },
        );
      });
    }
  }
});

describe('the page shortcuts', () => {
  test('Alt+P plays and stops, from the view, and no key reaches the viewer', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.select('#play-speed', '50');
        await page.page.focus('#view');
        await chord(page, 'Alt+KeyP');
        await page.waitFor(1, 6);
        assert.equal(await page.text('#play'), 'Stop');
        await chord(page, 'Alt+KeyP');
        assert.equal(await page.text('#play'), 'Play');
        assert.equal(await focused(page), 'view');
        const { frames } = await page.state();
        const expected = await render(DEFAULT, [{ keys: '>'.repeat(frames - 1) }]);
        assert.equal(await page.console(), expected.stdout);
      },
      { firstFrame: true },
    );
  });

  test('Alt+R resets the view, from a field of the editor', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        await page.page.focus('#view');
        await page.play([{ keys: 'x' }, { orbit: [40, 0] }]);
        await page.page.focus('#collection-text');
        await chord(page, 'Alt+KeyR');
        await page.waitFor(2, 2);
        assert.equal(await page.console(), (await render(DEFAULT, [{ keys: 'x' }])).stdout);
        assert.equal(await focused(page), 'collection-text');
        // Nothing was typed into the text.
        assert.equal(Buffer.from(await collectionText(page), 'latin1').equals(DEFAULT), true);
      },
      { firstFrame: true },
    );
  });

  test('Alt+I saves the picture', async () => {
    await served.withPage(
      '',
      async (page) => {
        const downloads = await Downloads.allow(page.page);
        try {
          await page.page.focus('#view');
          await chord(page, 'Alt+KeyI');
          const saved = decode(await downloads.read('quadrivue.png'));
          assert.ok(saved.rgba.equals(decode(await page.bufferPng()).rgba), 'the view\'s pixels');
          assert.deepEqual(await page.state(), { starts: 1, frames: 1 });
        } finally {
          downloads.remove();
        }
      },
      { firstFrame: true },
    );
  });

  test('each is in the ? table and on its button', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.focus('#view');
        await page.page.keyboard.press('?');
        const listed = await page.page.evaluate(() =>
          [...document.querySelectorAll('#key-help tr[data-shortcut]')].map((row) => [
            row.getAttribute('data-shortcut'),
            row.querySelector('td')?.textContent?.replace(/ \(.*/, ''),
          ]),
        );
        assert.deepEqual(listed, [['Alt+P', 'Alt+P'], ['Alt+R', 'Alt+R'], ['Alt+I', 'Alt+I']]);
        const onButtons = await page.page.evaluate(() =>
          ['play', 'reset-view', 'save-picture'].map((id) => document.getElementById(id)?.getAttribute('aria-keyshortcuts')),
        );
        assert.deepEqual(onButtons, ['Alt+P', 'Alt+R', 'Alt+I']);
        assert.deepEqual(await axeViolations(page), []);
      },
      { firstFrame: true },
    );
  });
});

describe('a number typed into the records', () => {
  const FIELD = 'input[data-path="projectionVector.0"]';
  const starts = async (/** @type {ViewerPage} */ page) => (await page.state()).starts;

  test('half typed it is never applied; whole and at rest it is applied once', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        await page.page.click(FIELD, { clickCount: 3 });
        for (const half of ['1e', '-', '0x']) {
          await page.page.keyboard.press('Backspace');
          await page.page.keyboard.type(half);
          await rest(1500);
          assert.equal(await starts(page), 1, `"${half}" was applied`);
          assert.equal(Buffer.from(await collectionText(page), 'latin1').equals(DEFAULT), true);
          await page.page.click(FIELD, { clickCount: 3 });
        }
        // Typed key by key, 150 ms apart: one start, once it rests.
        await page.page.keyboard.type('1e2', { delay: 150 });
        await page.waitFor(2, 1);
        await rest(1500);
        assert.equal(await starts(page), 2);
        const edited = DEFAULT.toString('latin1').replace(/^0\.5 /, '1e2 ');
        assert.equal(await collectionText(page), edited);
        assert.equal(await page.console(), (await render(Buffer.from(edited, 'latin1'), [])).stdout);
      },
      { firstFrame: true },
    );
  });

  test('left unfinished it is marked and not applied; left whole it is applied at once', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        await page.page.click(FIELD, { clickCount: 3 });
        await page.page.keyboard.type('2.');
        await page.page.keyboard.press('Backspace');
        await page.page.keyboard.type('e');
        await page.page.keyboard.press('Tab');
        await rest(1500);
        assert.equal(await starts(page), 1);
        const marked = await page.page.$eval(FIELD, (e) => [
          e.getAttribute('aria-invalid'),
          /** @type {HTMLInputElement} */ (e).validationMessage,
          e.getAttribute('title'),
        ]);
        assert.equal(marked[0], 'true');
        assert.match(marked[1], /^Not a number yet/);
        assert.equal(marked[2], marked[1], 'its words are its description');
        assert.deepEqual(await axeViolations(page), []);
        await page.page.click(FIELD, { clickCount: 3 });
        await page.page.keyboard.type('2.5');
        await page.page.keyboard.press('Tab');
        await page.waitFor(2, 1);
        assert.deepEqual(await page.page.$eval(FIELD, (e) => [e.getAttribute('aria-invalid'), e.getAttribute('title')]), [null, null]);
        assert.equal(await collectionText(page), DEFAULT.toString('latin1').replace(/^0\.5 /, '2.5 '));
      },
      { firstFrame: true },
    );
  });

  test("Ctrl+Z in the field is the field's own undo, not the page's", async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        await page.page.click(FIELD, { clickCount: 3 });
        await page.page.keyboard.type('0.75');
        await page.waitFor(2, 1);
        await waitForRecords(page);
        await page.page.keyboard.press('End');
        await page.page.keyboard.type('9');
        await chord(page, 'Control+KeyZ');
        const undone = await page.page.$eval(FIELD, (e) => /** @type {HTMLInputElement} */ (e).value);
        assert.notEqual(undone, '0.759', 'the field undid its typing');
        assert.equal(await focused(page), 'INPUT');
        await rest(1500);
        // The page's undo would have offered a redo; the field's leaves the
        // collection at the field's number, as any edit does.
        assert.equal(await page.page.$eval('#redo', (b) => /** @type {HTMLButtonElement} */ (b).disabled), true);
        const text = await collectionText(page);
        assert.equal(text, DEFAULT.toString('latin1').replace(/^0\.5 /, `${undone} `));
        assert.ok((await starts(page)) <= 3, 'one start for the edit, one at most for its undo');
      },
      { firstFrame: true },
    );
  });
});
