// The collection's text as a code editor once the first frame is shown:
// line numbers, the reader's diagnostics marked at their lines (the gutter,
// the underline, the message on hover and to assistive technology), a
// failed apply said and its first fault brought into sight inside the text,
// the draft kept across a reload, and the text area's face kept for scripts:
// `value` reads and sets the whole text, a set fires `input`.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { setCollectionText, waitForRecords } from './lib/editor.js';
import { LAPTOP, ViewerPage } from './lib/page.js';
import { servedPage } from './lib/served_page.js';

const served = servedPage();

// A page in a browser context of its own: the drafts one test leaves in
// the page's storage are no other test's.
/**
 * @param {string} query @param {(page: ViewerPage) => Promise<void>} body
 * @param {import('./lib/page.js').OpenOptions & { firstFrame?: boolean, allowedErrors?: RegExp }} [options]
 */
async function withPage(query, body, { firstFrame = false, allowedErrors = /^$/, ...open } = {}) {
  if (served.browser === undefined || served.server === undefined) throw new Error('no browser yet');
  const context = await served.browser.createBrowserContext();
  try {
    const page = await ViewerPage.open(context, served.server.origin, query, open);
    if (firstFrame) await page.waitFor(1, 1);
    await body(page);
    assert.deepEqual(page.errors.filter((e) => !allowedErrors.test(e)), []);
  } finally {
    await context.close();
  }
}
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const GOOD = '2 0 0 1\n1\n3 30 0 1 0 0 0 0\n';

// WCAG's contrast ratio of two CSS colours given as rgb() or rgba().
/** @param {string} fore @param {string} back */
function contrast(fore, back) {
  /** @param {string} colour */
  const luminance = (colour) => {
    const [r, g, b] = (colour.match(/[\d.]+/g) ?? []).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [high, low] = [luminance(fore), luminance(back)].sort((a, b) => b - a);
  return (high + 0.05) / (low + 0.05);
}

/** @param {ViewerPage} page */
async function codeEditor(page) {
  await page.page.waitForSelector('.cm-content#collection-text', { timeout: 20000 });
}

// The text applied as a user applies it, once the start it makes has its
// report.
/** @param {ViewerPage} page @param {string} text */
async function applyText(page, text) {
  const { starts } = await page.state();
  await setCollectionText(page, text);
  await page.page.click('#apply');
  await page.waitFor(starts + 1, 1);
  await waitForRecords(page);
}

// The lines marked in the gutter and underlined, by their line numbers, and
// the words underlined.
/** @param {ViewerPage} page */
function marks(page) {
  return page.page.evaluate(() => {
    const numbers = [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')];
    /** @param {Element} element */
    const lineAt = (element) => {
      const box = element.getBoundingClientRect();
      const middle = (box.top + box.bottom) / 2;
      const number = numbers.find((n) => {
        const at = n.getBoundingClientRect();
        return at.height > 0 && at.top <= middle && middle < at.bottom;
      });
      return Number(number?.textContent);
    };
    const underlined = [...document.querySelectorAll('.cm-lintRange-error, .cm-lintPoint-error')];
    return {
      gutter: [...document.querySelectorAll('.cm-gutter-lint .cm-lint-marker-error')].map(lineAt),
      underlined: underlined.map(lineAt),
      words: underlined.map((u) => u.textContent),
    };
  });
}

/** @param {ViewerPage} page */
function verdict(page) {
  return page.page.evaluate(() => ({
    invalid: document.getElementById('collection-text')?.getAttribute('aria-invalid') ?? null,
    said: document.getElementById('collection-problems')?.textContent ?? '',
    live: document.getElementById('collection-problems')?.getAttribute('role') ?? '',
  }));
}

describe('the reader\'s diagnostics at their lines', () => {
  /** @type {{ name: string, text: string, lines: number[], words: string[], said: string }[]} */
  const cases = [
    {
      name: 'a letter inside a record',
      text: '2 0 0 1\n2\n3 30 0 1 0 0 0 0\n3 x 0 0 1 0 0 0\n',
      lines: [4],
      words: ['3 x 0 0 1 0 0 0'],
      said:
        'Applied, but the reader found a problem in the text: tovTrans1A.txt: line 4: no number ' +
        'where record 2, parameter 1 was expected; the values from there on repeat the last ones read',
    },
    {
      name: 'text after the records',
      text: '2 0 0 1\n1\n  3 30 0 1 0 0 0 0\n\nmore words  \n',
      lines: [5],
      words: ['more words'],
      said:
        'Applied, but the reader found a problem in the text: tovTrans1A.txt: line 5: text after ' +
        'the 1 record the file declares is not read',
    },
    {
      name: 'two faults: a number beyond the float range, then text left over',
      text: '2 0 0 1\n1\n3 1e999 0 1 0 0 0 0\nleft over\n',
      lines: [3, 4],
      words: ['3 1e999 0 1 0 0 0 0', 'left over'],
      said:
        'Applied, but the reader found 2 problems in the text; the first, at line 3: ' +
        'tovTrans1A.txt: line 3: 1e999 is beyond the float range, read as 3.40282e+38',
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      await withPage(
        '',
        async (page) => {
          await codeEditor(page);
          await applyText(page, c.text);
          const listed = await page.page.$$eval('#reader-diagnostics li', (items) =>
            items.map((li) => Number(/** @type {HTMLElement} */ (li).dataset.line)),
          );
          assert.deepEqual(listed, c.lines, 'the lines the reader names');
          assert.deepEqual(await marks(page), { gutter: c.lines, underlined: c.lines, words: c.words });
          assert.deepEqual(await verdict(page), { invalid: 'true', said: c.said, live: 'status' });
          // Hovering the underline shows the reader's words.
          await page.page.hover('.cm-lintRange-error');
          await page.page.waitForSelector('.cm-tooltip-lint', { timeout: 5000 });
          const tip = await page.page.$eval('.cm-tooltip-lint', (t) => t.textContent ?? '');
          assert.ok(c.said.includes(tip.slice(0, 40)), tip);
          // The cursor put on the marked line: its words said.
          await page.page.click('.cm-lintRange-error');
          const first = await page.page.$eval('#reader-diagnostics .diagnostic', (d) => d.textContent);
          assert.equal((await verdict(page)).said, first);
          // A good apply takes the marks and aria-invalid away, and says nothing.
          await applyText(page, GOOD);
          assert.deepEqual(await marks(page), { gutter: [], underlined: [], words: [] });
          assert.deepEqual(await verdict(page), { invalid: null, said: '', live: 'status' });
        },
        { firstFrame: true },
      );
    });
  }

  test('the first fault of a long text is brought into sight inside the text, the page kept', async () => {
    const records = 150;
    const text = `2 0 0 1\n${records + 1}\n${'3 1 0 1 0 0 0 0\n'.repeat(records)}3 x 0 1 0 0 0 0\n`;
    await withPage(
      '',
      async (page) => {
        await codeEditor(page);
        await setCollectionText(page, text);
        const { starts } = await page.state();
        const before = await page.page.evaluate(() => [
          document.scrollingElement?.scrollTop,
          document.querySelector('.panel')?.scrollTop,
        ]);
        await page.page.click('#apply');
        await page.waitFor(starts + 1, 1);
        await page.page.waitForFunction(() => document.querySelector('.cm-lintRange-error') !== null, {
          timeout: 10000,
        });
        const at = await page.page.evaluate(() => {
          const mark = /** @type {Element} */ (document.querySelector('.cm-lintRange-error')).getBoundingClientRect();
          const scroller = /** @type {Element} */ (document.querySelector('.cm-scroller'));
          const box = scroller.getBoundingClientRect();
          return {
            inside: mark.top >= box.top && mark.bottom <= box.bottom,
            scrolled: scroller.scrollTop > 0,
            page: [document.scrollingElement?.scrollTop, document.querySelector('.panel')?.scrollTop],
          };
        });
        assert.deepEqual(at, { inside: true, scrolled: true, page: before });
        assert.deepEqual((await marks(page)).underlined, [records + 3]);
      },
      { viewport: LAPTOP, firstFrame: true },
    );
  });

  test('axe finds nothing with the marks shown, light and dark', async () => {
    for (const dark of [false, true]) {
      await withPage(
        '',
        async (page) => {
          await codeEditor(page);
          await applyText(page, '2 0 0 1\n1\n3 x 0 1 0 0 0 0\n');
          await page.page.hover('.cm-lintRange-error');
          await page.page.waitForSelector('.cm-tooltip-lint', { timeout: 5000 });
          await page.page.evaluate(AXE);
          const violations = await page.page.evaluate(async () => {
            const result = await window.axe.run(document);
            return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
          });
          assert.deepEqual(violations, [], dark ? 'dark' : 'light');
          // The marks and the focus ring stand out from what is around them
          // (3:1, as WCAG asks of the parts of a control).
          await page.page.focus('#collection-text');
          await page.page.waitForSelector('.cm-editor.cm-focused', { timeout: 5000 });
          const colours = await page.page.evaluate(() => {
            const style = (/** @type {string} */ selector) => getComputedStyle(/** @type {Element} */ (document.querySelector(selector)));
            return {
              underline: style('.cm-lintRange-error').textDecorationColor,
              gutter: style('.cm-lint-marker-error').color,
              text: style('.cm-editor').backgroundColor,
              gutters: style('.cm-gutters').backgroundColor,
              ring: style('.cm-editor').outlineColor,
              ringWidth: style('.cm-editor').outlineWidth,
              page: getComputedStyle(document.body).backgroundColor,
            };
          });
          for (const [name, fore, back] of [
            ['underline', colours.underline, colours.text],
            ['gutter mark', colours.gutter, colours.gutters],
            ['focus ring', colours.ring, colours.page],
          ]) {
            assert.ok(contrast(fore, back) >= 3, `${dark ? 'dark' : 'light'}: the ${name} ${fore} on ${back}`);
          }
          assert.ok(Number.parseFloat(colours.ringWidth) >= 2, colours.ringWidth);
        },
        {
          viewport: LAPTOP,
          firstFrame: true,
          before: (tab) => tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: dark ? 'dark' : 'light' }]),
        },
      );
    }
  });
});

describe('the code editor keeps the text area\'s face', () => {
  test('value reads and sets the whole text, a set fires input once; Tab leaves the text', async () => {
    await withPage(
      '',
      async (page) => {
        await codeEditor(page);
        const seen = await page.page.evaluate((text) => {
          const field = /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text'));
          let inputs = 0;
          field.addEventListener('input', () => ++inputs);
          const was = field.value;
          field.value = text;
          return { was, now: field.value, inputs, undo: !document.getElementById('undo')?.hasAttribute('disabled') };
        }, GOOD);
        const example = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'), 'latin1');
        assert.deepEqual(seen, { was: example, now: GOOD, inputs: 1, undo: true });
        // The text shown is the text set, line by line, numbered.
        const shown = await page.page.evaluate(() => ({
          lines: [...document.querySelectorAll('.cm-content .cm-line')].map((l) => l.textContent),
          numbers: [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')]
            .filter((n) => n.getBoundingClientRect().height > 0)
            .map((n) => n.textContent),
        }));
        assert.deepEqual(shown, { lines: ['2 0 0 1', '1', '3 30 0 1 0 0 0 0', ''], numbers: ['1', '2', '3', '4'] });
        // Typed, then Tab: the focus goes on, the text is as typed.
        await page.page.focus('#collection-text');
        await page.page.keyboard.press('End');
        await page.page.keyboard.type(' 7');
        await page.page.keyboard.press('Tab');
        const after = await page.page.evaluate(() => ({
          left: !document.querySelector('.collection-field')?.contains(document.activeElement),
          text: /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value,
        }));
        assert.deepEqual(after, { left: true, text: GOOD.replace('2 0 0 1', '2 0 0 1 7') });
        await page.page.keyboard.down('Shift');
        await page.page.keyboard.press('Tab');
        await page.page.keyboard.up('Shift');
        assert.equal(await page.page.evaluate(() => document.activeElement?.id), 'collection-text');
      },
      { firstFrame: true },
    );
  });
});

describe('without the code editor', () => {
  test('where its file cannot be had, the text area does all but the marks', async () => {
    await withPage(
      '',
      async (page) => {
        const seen = await page.page.evaluate((text) => {
          const field = /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text'));
          let inputs = 0;
          field.addEventListener('input', () => ++inputs);
          field.value = text;
          return { area: field.localName, now: field.value, inputs };
        }, '2 0 0 1\n1\n3 x 0 1 0 0 0 0\n');
        assert.deepEqual(seen, { area: 'textarea', now: '2 0 0 1\n1\n3 x 0 1 0 0 0 0\n', inputs: 1 });
        await page.page.click('#apply');
        await page.waitFor(2, 1);
        await waitForRecords(page);
        const after = await verdict(page);
        assert.deepEqual([after.invalid, after.said.startsWith('Applied, but the reader found a problem')], ['true', true]);
        assert.equal(await page.page.$('.cm-editor'), null);
      },
      {
        firstFrame: true,
        allowedErrors: /Failed to load resource/,
        before: async (tab) => {
          await tab.setRequestInterception(true);
          tab.on('request', (request) =>
            request.url().endsWith('/codemirror_editor.js') ? request.abort() : request.continue(),
          );
        },
      },
    );
  });
});

describe('undo in the code editor', () => {
  test('Ctrl+Z takes back typing not applied, then the last apply', async () => {
    await withPage(
      '',
      async (page) => {
        await codeEditor(page);
        const example = await page.page.$eval('#collection-text', (t) => /** @type {HTMLTextAreaElement} */ (t).value);
        await applyText(page, GOOD);
        await page.page.focus('#collection-text');
        await page.page.keyboard.down('Control');
        await page.page.keyboard.press('End');
        await page.page.keyboard.up('Control');
        await page.page.keyboard.type('9 9');
        const undo = async () => {
          await page.page.keyboard.down('Control');
          await page.page.keyboard.press('KeyZ');
          await page.page.keyboard.up('Control');
        };
        const text = () => page.page.$eval('#collection-text', (t) => /** @type {HTMLTextAreaElement} */ (t).value);
        assert.equal(await text(), `${GOOD}9 9`);
        await undo();
        assert.equal(await text(), GOOD, 'the typing taken back');
        assert.equal((await page.state()).starts, 2, 'nothing applied');
        await undo();
        await page.waitFor(3, 1);
        assert.equal(await text(), example, 'the apply undone, and applied');
      },
      { firstFrame: true },
    );
  });
});

describe('the draft across a reload', () => {
  // Typed, not applied, then the page loaded again at the address it has.
  /** @param {ViewerPage} page @param {string} typed */
  async function typeAndReload(page, typed) {
    await page.page.focus('#collection-text');
    await page.page.keyboard.down('Control');
    await page.page.keyboard.press('End');
    await page.page.keyboard.up('Control');
    await page.page.keyboard.type(typed);
    await page.page.reload({ waitUntil: 'load' });
    await page.waitFor(1, 1);
  }

  // Once the address holds the view applied, as a reload finds it.
  /** @param {ViewerPage} page */
  async function addressHoldsTheView(page) {
    await page.page.waitForFunction(
      () =>
        location.hash.startsWith('#view=') &&
        location.href === /** @type {HTMLAnchorElement} */ (document.getElementById('link')).href,
      { timeout: 10000 },
    );
  }

  /** @param {ViewerPage} page */
  function shown(page) {
    return page.page.evaluate(() => ({
      text: /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value,
      note: document.getElementById('draft-note')?.textContent ?? '',
    }));
  }

  test('comes back over its own collection and says so; Apply runs it, and it is gone', async () => {
    await withPage(
      '',
      async (page) => {
        await codeEditor(page);
        await applyText(page, GOOD);
        await addressHoldsTheView(page);
        const address = page.page.url();
        await typeAndReload(page, '3 45 0 1 0 0 0 0\n');
        assert.equal(page.page.url(), address, 'the address holds the view applied');
        const draft = GOOD + '3 45 0 1 0 0 0 0\n';
        assert.deepEqual(await shown(page), {
          text: draft,
          note: 'Your unapplied edits were restored: Apply runs them, Undo takes them back.',
        });
        // The viewer runs on what was applied, not on the draft.
        assert.match(await page.console(), /Number Affine {2}1\n/);
        assert.equal(await page.page.$eval('#undo', (b) => /** @type {HTMLButtonElement} */ (b).disabled), false);
        await page.page.click('#apply');
        await page.waitFor(2, 1);
        assert.deepEqual(await shown(page), { text: draft, note: '' });
        await addressHoldsTheView(page);
        await page.page.reload({ waitUntil: 'load' });
        await page.waitFor(1, 1);
        assert.deepEqual(await shown(page), { text: draft, note: '' }, 'nothing left to restore');
      },
      { firstFrame: true },
    );
  });

  test('Undo takes a restored draft back to the text applied', async () => {
    await withPage(
      '',
      async (page) => {
        await codeEditor(page);
        await applyText(page, GOOD);
        await addressHoldsTheView(page);
        await typeAndReload(page, '5 ');
        assert.equal((await shown(page)).text, `${GOOD}5 `);
        await page.page.click('#undo');
        await page.waitFor(2, 1);
        assert.deepEqual(await shown(page), { text: GOOD, note: '' });
      },
      { firstFrame: true },
    );
  });

  test('a link to another collection wins over the draft, which is dropped', async () => {
    await withPage(
      '',
      async (page) => {
        await codeEditor(page);
        await page.page.focus('#collection-text');
        await page.page.keyboard.type('9 ');
        await new Promise((done) => setTimeout(done, 600));
        await page.page.goto(`${served.server?.origin}/index.html?collection=rotation_xq.txt`, { waitUntil: 'load' });
        await page.waitFor(1, 1);
        await waitForRecords(page);
        const other = await shown(page);
        assert.equal(other.note, '');
        assert.ok(!other.text.startsWith('9 '), 'the link\'s collection as it is');
        await page.page.goto(`${served.server?.origin}/index.html`, { waitUntil: 'load' });
        await page.waitFor(1, 1);
        await waitForRecords(page);
        assert.equal((await shown(page)).note, '', 'the draft was not kept for later');
      },
      { firstFrame: true },
    );
  });
});
