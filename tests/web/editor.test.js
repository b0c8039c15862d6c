// The collection editor beside the view: its text is always the collection
// the viewer runs on; Apply starts afresh on the text and plays the keys and
// drags since the start again, so the console is quadrivue-render's for the
// new text and the whole script; the table of records, made by the viewer's
// own reader, agrees with the echo, shows the diagnostics at their lines and
// edits the text number by number.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, test } from 'node:test';
import { EXAMPLES, FIXTURES, example, fixture } from './lib/collections.js';
import { Downloads } from './lib/downloads.js';
import {
  collectionText,
  frames,
  assertAppliedLikeRenderer,
  assertLikeRenderer,
  linkOfTheView,
  queryOf,
  setCollectionText,
  viewOfLink,
  waitForRecords,
} from './lib/editor.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const { own } = served;

// Keys and every kind of drag, toggles and the step among them.
/** @type {ViewerEvent[]} */
const SCRIPT = [
  { keys: 'rr>' },
  { orbit: [-60, 20] },
  { keys: 'x' },
  { zoom: 20 },
  { pan: [-40, 0] },
  { keys: '>Cq' },
];

const { withPage } = served;

/** @param {ViewerPage} page @param {string} selector */
async function click(page, selector) {
  await page.page.click(selector);
}

describe('the text always holds the collection the viewer runs on', () => {
  const file = path.join(FIXTURES, 'letter_in_record.txt');
  const sources = [
    {
      name: 'the default example',
      query: '',
      text: fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'), 'latin1'),
    },
    {
      name: 'an example from the chooser',
      query: '',
      act: (/** @type {ViewerPage} */ page) => page.page.select('#collection', 'rotation_xq.txt'),
      text: fs.readFileSync(path.join(EXAMPLES, 'rotation_xq.txt'), 'latin1'),
    },
    {
      name: 'the file input',
      query: '',
      act: async (/** @type {ViewerPage} */ page) => page.uploadFile(file),
      text: fs.readFileSync(file, 'latin1'),
    },
    {
      name: 'a dropped file',
      query: '',
      act: async (/** @type {ViewerPage} */ page) => {
        const box = await page.canvasBox();
        await page.dropFile(file, { x: box.x + 50, y: box.y + 50 });
      },
      text: fs.readFileSync(file, 'latin1'),
    },
    {
      name: "a link of today's form",
      query: '?collection=fixtures/unknown_codes.txt&keys=r',
      text: fs.readFileSync(path.join(FIXTURES, 'unknown_codes.txt'), 'latin1'),
    },
  ];
  for (const source of sources) {
    test(source.name, async () => {
      await withPage(source.query, async (page) => {
        await page.waitFor(1, 1);
        if (source.act) {
          await source.act(page);
          await page.waitFor(2, 1);
        }
        assert.equal(await collectionText(page), source.text);
      });
    });
  }

  test('a link with a view in its fragment', async () => {
    const text = '0 0 0 1\n2\n6 10 0 0 1 0 0 0\n1 1.5 1 1 1 1\n';
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      await setCollectionText(page, text);
      await click(page, '#apply');
      await page.waitFor(2, 1);
      const link = await linkOfTheView(page);
      await withPage(queryOf(link), async (opened) => {
        await opened.waitFor(1, 1);
        assert.equal(await collectionText(opened), text);
      });
    });
  });
});

// Holds the page's requests whose path ends with `end` until release();
// `requested` resolves once one is held.
/** @param {string} end */
function holding(end) {
  /** @type {import('puppeteer-core').HTTPRequest[]} */
const held = [];
  let released = false;
  /** @type {(value?: unknown) => void} */
let heard = () => {};
  const requested = new Promise((resolve) => (heard = resolve));
  return {
    requested,
    before: async (/** @type {import('puppeteer-core').Page} */ page) => {
      await page.setRequestInterception(true);
      page.on('request', (/** @type {import("puppeteer-core").HTTPRequest} */ request) => {
        if (released || !new URL(request.url()).pathname.endsWith(end)) {
          request.continue();
          return;
        }
        held.push(request);
        heard();
      });
    },
    release: () => {
      released = true;
      for (const request of held.splice(0)) request.continue();
    },
  };
}

// A collection that loads slowly, overtaken by what the user did meanwhile:
// when it comes it starts nothing, and the later choice stays.
describe('a collection that comes after a later start is dropped', () => {
  const tovTrans1A = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'));
  const rotation = fs.readFileSync(path.join(EXAMPLES, 'rotation_xq.txt'));
  const edited = '2 0 0 1\n1\n3 45 1 0 0 0 0 0\n';
  const slowLinked = own.add('slow_linked.txt', '2 0 0 1\n1\n1 2 1 1 1 1\n');
  const chooseRotation = (/** @type {ViewerPage} */ page) => page.page.select('#collection', 'rotation_xq.txt');
  const LATER = [
    {
      name: 'another example chosen',
      slow: '/examples/rotation_xq.txt',
      first: chooseRotation,
      act: (/** @type {ViewerPage} */ page) => page.page.select('#collection', 'tovTrans1A.txt'),
      bytes: tovTrans1A,
      chooser: 'tovTrans1A.txt',
      view: { example: 'tovTrans1A.txt', events: /** @type {ViewerEvent[]} */ ([]) },
    },
    {
      name: 'an edited text applied',
      slow: '/examples/rotation_xq.txt',
      first: chooseRotation,
      act: async (/** @type {ViewerPage} */ page) => {
        await setCollectionText(page, edited);
        await click(page, '#apply');
      },
      bytes: Buffer.from(edited),
      chooser: '',
      view: { text: edited, events: /** @type {ViewerEvent[]} */ ([]) },
    },
    {
      name: "an example chosen while the address's collection loads",
      query: `?collection=${slowLinked.query}`,
      slow: `/${slowLinked.query}`,
      act: chooseRotation,
      bytes: rotation,
      chooser: 'rotation_xq.txt',
      view: { example: 'rotation_xq.txt', events: /** @type {ViewerEvent[]} */ ([]) },
    },
  ];
  for (const later of LATER) {
    test(later.name, async () => {
      const slow = holding(later.slow);
      const page = await served.open(later.query ?? '', { before: slow.before });
      try {
        const before = later.first ? 1 : 0;
        if (later.first) {
          await page.waitFor(1, 1);
          await later.first(page);
        }
        await slow.requested;
        await later.act(page);
        await page.waitFor(before + 1, 1);
        const response = page.page.waitForResponse((r) => r.url().endsWith(later.slow));
        slow.release();
        await response;
        // Whatever the page does with it is done by now.
        await new Promise((done) => setTimeout(done, 300));
        assert.equal(await collectionText(page), later.bytes.toString('latin1'));
        await assertLikeRenderer(page, before + 1, later.bytes, []);
        assert.equal(await page.page.$eval('#collection', (/** @type {HTMLInputElement} */ c) => c.value), later.chooser);
        // The address holds the view that runs, and no more the one asked for.
        const address = await page.page.evaluate(() => location.href);
        assert.equal(new URL(address).search, '');
        assert.deepEqual(viewOfLink(address), later.view);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

describe('Apply while a link is still being played', () => {
  // Thousands of presses are played in slices; those not played yet at the
  // Apply are played after it all the same, after those that were.
  test('plays every event of the link again', async () => {
    /** @type {ViewerEvent[]} */
    const events = [{ orbit: [10, 5] }, { keys: 'rf'.repeat(1500) }, { zoom: 7 }];
    const view = JSON.stringify({ example: 'tovTrans1A.txt', events });
    const link = '#view=' + zlib.deflateRawSync(view).toString('base64url');
    const text = exampleText('tovTrans1A.txt');
    const expected = await render(Buffer.from(text, 'latin1'), events);
    await withPage(link, async (page) => {
      await page.page.waitForFunction(() => window.quadrivue.frames > 10, { polling: 5 });
      // The note of the pressing's progress moves the button as it comes
      // and goes: the button is pressed where it is.
      const before = await page.page.$eval('#apply', (/** @type {HTMLElement} */ button) => {
        const played = window.quadrivue.frames;
        button.click();
        return played;
      });
      assert.ok(before < frames(events), `the Apply came in the middle (${before} frames)`);
      await page.waitFor(2, frames(events), 180000);
      const shown = await page.console();
      const tail = expected.stdout.slice(-4000);
      assert.equal(shown.slice(-tail.length), tail);
      assert.deepEqual(await page.state(), { starts: 2, frames: frames(events) });
    });
  });
});

// Collections typed over the running one after the script, damaged ones
// from the reader's fixtures among them.
const EDITED = [
  {
    name: 'an example with its angle changed',
    text: () => exampleText('rotation_zq.txt').replace(/\b30\b/, '47.5'),
  },
  {
    name: 'a collection of its own',
    text: () => '1 0.5 0 1\n3\n4 0.5 1 1 1 1\n6 12 0 1 0 0 1 0\n5 0.1 0 0 0 1\n',
  },
  { name: 'a letter inside a record', text: () => fixtureText('letter_in_record.txt') },
  {
    name: 'a file that ends in the multipliers',
    text: () => fixtureText('ends_in_multipliers.txt'),
  },
  { name: 'unknown codes', text: () => fixtureText('unknown_codes.txt') },
  { name: 'more than 90 records', text: () => fixtureText('hundred_records.txt') },
  { name: 'an empty text', text: () => '' },
];

/** @param {string} name */
function exampleText(name) {
  return fs.readFileSync(path.join(EXAMPLES, name), 'latin1');
}

/** @param {string} name */
function fixtureText(name) {
  return fs.readFileSync(path.join(FIXTURES, name), 'latin1');
}

describe('Apply keeps the view, Start afresh drops it', () => {
  for (const edit of EDITED) {
    test(edit.name, async () => {
      await withPage('?collection=rotation_zq.txt', async (page) => {
        await page.waitFor(1, 1);
        await page.play(SCRIPT);
        const text = edit.text();
        await setCollectionText(page, text);
        await click(page, '#apply');
        await assertLikeRenderer(page, 2, Buffer.from(text, 'latin1'), SCRIPT);
        assert.equal(await collectionText(page), text);
        await click(page, '#start-afresh');
        await assertLikeRenderer(page, 3, Buffer.from(text, 'latin1'), []);
      });
    });
  }

  test('Ctrl+Enter in the text applies what was typed', async () => {
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      await page.play([{ keys: 'r' }, { orbit: [15, 5] }]);
      await setCollectionText(page, '');
      await page.page.focus('#collection-text');
      await page.page.keyboard.type('2 0 0 1\n1\n3 45 0 0 1 0 0 0\n');
      await page.page.keyboard.down('Control');
      await page.page.keyboard.press('Enter');
      await page.page.keyboard.up('Control');
      const text = '2 0 0 1\n1\n3 45 0 0 1 0 0 0\n';
      await assertLikeRenderer(page, 2, Buffer.from(text), [{ keys: 'r' }, { orbit: [15, 5] }]);
      assert.equal(await collectionText(page), text, 'Ctrl+Enter adds no line');
    });
  });

  // Gestures come to the viewer as drags; Apply on the same text plays them
  // again, so the console is what it was.
  test('a wheel turn and a finger drag are played again', async () => {
    await withPage('?collection=stepped_rotation.txt', async (page) => {
      await page.waitFor(1, 1);
      const box = await page.canvasBox();
      await page.page.mouse.move(box.x + 300, box.y + 200);
      await page.page.mouse.wheel({ deltaY: -120 });
      const at = { x: box.x + 400, y: box.y + 300 };
      await page.touch('touchStart', [at]);
      await page.touch('touchMove', [{ x: at.x + 30, y: at.y - 12 }]);
      await page.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
      await page.touch('touchEnd', []);
      await page.pressKey('>');
      await page.waitFor(1, 4);
      const before = await page.console();
      await click(page, '#apply');
      await page.waitFor(2, 4);
      assert.equal(await page.console(), before);
    });
  });
});

// The records as read, as a table: rebuilt into echo lines, they are the
// echo itself.
function echoOfTable() {
  const values = (/** @type {ParentNode} */ root) => Array.from(root.querySelectorAll('input[type=text]'), (/** @type {HTMLInputElement} */ i) => i.value);
  const head = document.getElementById('collection-head');
  let echo = `Projection Vector (x,y,z,q) ${values(head).join(' ')}\n`;
  echo += `Number Affine  ${head.querySelector('#record-count').textContent.split(': ')[1]}\n`;
  document.querySelectorAll('#records tbody tr').forEach((row, i) => {
    const parameters = values(row);
    echo += `----- Affine#${i + 1} Type ${/** @type {HTMLElement} */ (row).dataset.code}`;
    if (parameters.length > 0) echo += ` Parameters: ${parameters.join(' ')}\n`;
  });
  return echo;
}

/** @param {string} report */
function echoOfConsole(report) {
  const start = report.indexOf('Projection Vector');
  return report.slice(start, report.indexOf('Finish Read Special Files'));
}

describe('the table of records is the reader’s', () => {
  test('it agrees with the echo, for every fixture and example', async () => {
    const files = [
      ...fs.readdirSync(FIXTURES).map((name) => path.join(FIXTURES, name)),
      ...fs
        .readdirSync(EXAMPLES)
        .filter((n) => n.endsWith('.txt'))
        .map((n) => path.join(EXAMPLES, n)),
    ].sort();
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      let starts = 1;
      for (const file of files) {
        await page.uploadFile(file);
        await page.waitFor(++starts, 1);
        await waitForRecords(page);
        const echo = await page.page.evaluate(echoOfTable);
        assert.equal(echo, echoOfConsole(await page.console()), path.basename(file));
      }
    });
  });

  test('its diagnostics stand at the lines they name, and show them', async () => {
    const cases = [
      { file: 'letter_in_record.txt', lines: ['3'], shown: ['1 2 x 1 1 1'] },
      { file: 'hundred_records.txt', lines: ['93'], shown: ['2 91 1 0 0 0'] },
      { file: 'fails_in_record_96_of_100.txt', lines: ['98', '98'], shown: ['2 96 x', '2 96 x'] },
      {
        file: 'beyond_float_range.txt',
        lines: ['1', '1', '1', '1', '3', '3', '3', '3'],
        shown: [
          ...Array(4).fill('1e39 -1e39 1e-40 -1e-40'),
          ...Array(4).fill('1 1e39 -1e39 1e-40 -1e-40 0'),
        ],
      },
    ];
    for (const c of cases) {
      await withPage(`?collection=fixtures/${c.file}`, async (page) => {
        await page.waitFor(1, 1);
        await waitForRecords(page);
        const items = await page.page.$$eval('#reader-diagnostics li', (lis) =>
          lis.map((li) => ({
            line: li.dataset.line,
            text: li.querySelector('.diagnostic').textContent,
          })),
        );
        const stderr = (await page.text('#diagnostics')).split('\n').slice(0, -1);
        assert.deepEqual(items.map((i) => i.text), stderr, c.file);
        assert.deepEqual(items.map((i) => i.line), c.lines, c.file);
        for (const [k, item] of items.entries()) {
          if (!stderr[k].includes(`line ${item.line}`)) {
            // The only diagnostic that names no line is named at the first record not used.
            assert.match(stderr[k], /only the first 90 are used/);
          }
          await page.page.click(`#reader-diagnostics li:nth-child(${k + 1}) button`);
          const selected = await page.page.$eval('#collection-text', (/** @type {HTMLInputElement} */ a) =>
            a.value.slice(a.selectionStart, a.selectionEnd),
          );
          assert.equal(selected, c.shown[k], `${c.file}: diagnostic ${k + 1}`);
        }
        const marked = await page.page.$$eval('#records tr.at-fault', (rows) =>
          rows.map((r) => r.dataset.line),
        );
        assert.ok(marked.length > 0 && marked.every((line) => c.lines.includes(line)), `${marked}`);
      });
    }
  });
});

// The example file of the reader's tests, its records on lines 3 to 5.
const BASE = '2 0 0 1\n3\n1 2 1 1 1 1\n3 30 1 0 0 0 0 0\n5 1 0 0 0 0.5\n';

describe('editing by form rewrites the text, and the console follows', () => {
  const typeInto = (/** @type {string} */ label, /** @type {string} */ value) => async (/** @type {ViewerPage} */ page) => {
    const selector = `input[aria-label="${label}"]`;
    await page.page.click(selector, { clickCount: 3 });
    await page.page.keyboard.type(value);
  };
  const FORM_EDITS = [
    {
      name: "a rotation's angle typed",
      act: typeInto('Record 2, angle', '45'),
      text: '2 0 0 1\n3\n1 2 1 1 1 1\n3 45 1 0 0 0 0 0\n5 1 0 0 0 0.5\n',
    },
    {
      name: "the projection vector's q typed",
      act: typeInto('Projection vector q', '2.5'),
      text: '2 0 0 2.5\n3\n1 2 1 1 1 1\n3 30 1 0 0 0 0 0\n5 1 0 0 0 0.5\n',
    },
    {
      name: 'two numbers of one record, the second after the first grew',
      act: async (/** @type {ViewerPage} */ page) => {
        await typeInto('Record 1, factor', '2.25')(page);
        await typeInto('Record 1, y', '-3')(page);
      },
      text: '2 0 0 1\n3\n1 2.25 1 -3 1 1\n3 30 1 0 0 0 0 0\n5 1 0 0 0 0.5\n',
    },
    {
      name: 'a record added',
      act: async (/** @type {ViewerPage} */ page) => {
        await page.page.select('#new-record-type', '6');
        await page.page.click('#add-record');
      },
      text: '2 0 0 1\n4\n1 2 1 1 1 1\n3 30 1 0 0 0 0 0\n5 1 0 0 0 0.5\n6 15 1 0 0 0 0 0\n',
      count: '4',
    },
    {
      name: 'a record removed',
      act: (/** @type {ViewerPage} */ page) => page.page.click('button[aria-label="Remove record 1"]'),
      text: '2 0 0 1\n2\n3 30 1 0 0 0 0 0\n5 1 0 0 0 0.5\n',
      count: '2',
    },
    {
      name: 'a record moved up',
      act: (/** @type {ViewerPage} */ page) => page.page.click('button[aria-label="Move record 3 up"]'),
      text: '2 0 0 1\n3\n1 2 1 1 1 1\n5 1 0 0 0 0.5\n3 30 1 0 0 0 0 0\n',
    },
    {
      name: 'a record moved down',
      act: (/** @type {ViewerPage} */ page) => page.page.click('button[aria-label="Move record 1 down"]'),
      text: '2 0 0 1\n3\n3 30 1 0 0 0 0 0\n1 2 1 1 1 1\n5 1 0 0 0 0.5\n',
    },
  ];
  /** @type {ViewerEvent[]} */
  const script = [{ keys: '>>' }, { orbit: [20, -10] }, { keys: 'r' }];
  for (const edit of FORM_EDITS) {
    test(edit.name, async () => {
      const collection = own.add('form_base.txt', BASE);
      await withPage(`?collection=${collection.query}`, async (page) => {
        await page.waitFor(1, 1);
        await page.play(script);
        await waitForRecords(page);
        await edit.act(page);
        // A number typed is written once it rests.
        await page.page.waitForFunction(
          (t) => /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value === t,
          { polling: 10 },
          edit.text,
        );
        await assertAppliedLikeRenderer(page, Buffer.from(edit.text), script);
        await waitForRecords(page);
        const count = await page.text('#record-count');
        assert.equal(count, `Number of records: ${edit.count ?? '3'}`);
      });
    });
  }

  test('the angle slider moves in steps, and applies once it rests', async () => {
    const collection = own.add('slider_base.txt', BASE);
    await withPage(`?collection=${collection.query}`, async (page) => {
      await page.waitFor(1, 1);
      await page.play(script);
      await waitForRecords(page);
      await page.page.focus('input[aria-label="Record 2, angle slider"]');
      const presses = 12;
      for (let i = 0; i < presses; ++i) await page.page.keyboard.press('ArrowRight');
      const text = BASE.replace('3 30 ', '3 42 ');
      await page.page.waitForFunction(
        (t) =>
          /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value === t,
        { polling: 10 },
        text,
      );
      await assertAppliedLikeRenderer(page, Buffer.from(text), script);
      const { starts } = await page.state();
      assert.ok(starts < 1 + presses, `${starts - 1} applies for ${presses} steps`);
      assert.equal(
        await page.page.evaluate(() => document.activeElement.getAttribute('aria-label')),
        'Record 2, angle slider',
        'the slider keeps the focus',
      );
    });
  });

  // The new collection starts once, with its own table; the edit, of a text
  // no longer shown, is dropped.
  const NEW_COLLECTIONS = [
    {
      name: 'an example chosen while an edit waits to apply',
      act: (/** @type {ViewerPage} */ page) => page.page.select('#collection', 'rotation_xq.txt'),
      file: path.join(EXAMPLES, 'rotation_xq.txt'),
    },
    {
      name: 'a file opened while an edit waits to apply',
      act: async (/** @type {ViewerPage} */ page) =>
        page.uploadFile(path.join(FIXTURES, 'unknown_codes.txt')),
      file: path.join(FIXTURES, 'unknown_codes.txt'),
    },
  ];
  for (const source of NEW_COLLECTIONS) {
    test(source.name, async () => {
      const collection = own.add('pending_base.txt', BASE);
      await withPage(`?collection=${collection.query}`, async (page) => {
        await page.waitFor(1, 1);
        await waitForRecords(page);
        await typeInto('Record 2, angle', '45')(page);
        await source.act(page);
        await page.waitFor(2, 1);
        await waitForRecords(page);
        const bytes = fs.readFileSync(source.file);
        assert.equal(await collectionText(page), bytes.toString('latin1'));
        await assertLikeRenderer(page, 2, bytes, []);
      });
    });
  }

  // A text area holds "\n" for "\r\n": the places the reader gives for the
  // file's bytes are moved to the text shown.
  test('a number of a file with CRLF line ends', async () => {
    await withPage(`?collection=${fixture('example_crlf.txt').query}`, async (page) => {
      await page.waitFor(1, 1);
      await waitForRecords(page);
      await typeInto('Record 3, q', '0.75')(page);
      const text = BASE.replace('0 0.5\n', '0 0.75\n');
      await page.page.waitForFunction(
        (t) => /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value === t,
        { polling: 10 },
        text,
      );
      await assertAppliedLikeRenderer(page, Buffer.from(text), []);
    });
  });

  test("a damaged file's numbers after the failure are not in the form", async () => {
    await withPage(`?collection=${fixture('letter_in_record.txt').query}`, async (page) => {
      await page.waitFor(1, 1);
      await waitForRecords(page);
      const disabled = await page.page.$$eval('#records input[type=text]', (inputs) =>
        inputs.map((i) => i.disabled),
      );
      // Record 1's code and factor stand in the file; from its x on, the
      // values repeat the last ones read.
      assert.deepEqual(disabled, [false, true, true, true, true, true, true, true, true, true]);
      assert.equal(await page.page.$eval('#add-record', (/** @type {HTMLInputElement} */ b) => b.disabled), true);
    });
  });
});

describe('a collection of many records', () => {
  test('the table shows the first 200 and says how many more there are', async () => {
    let text = '0 0 0 1\n250\n';
    for (let i = 1; i <= 250; ++i) text += `2 ${i} 1 0 0 0\n`;
    const collection = own.add('records_250.txt', text);
    await withPage(`?collection=${collection.query}`, async (page) => {
      await page.waitFor(1, 1);
      await waitForRecords(page);
      const rows = await page.page.$$eval('#records tbody tr', (trs) =>
        trs.map((r) => r.textContent),
      );
      assert.equal(rows.length, 201);
      assert.equal(rows[200], 'and 50 more records, not shown');
      assert.equal(
        await page.text('#records-state'),
        'The table shows the first 200 records, so records can be edited but not added, ' +
          'removed or moved.',
      );
      assert.equal(await page.page.$eval('#add-record', (/** @type {HTMLInputElement} */ b) => b.disabled), true);
    });
  });
});

describe('Save the collection', () => {
  test('downloads the text under the name it came by', async () => {
    await withPage('?collection=stepped_scale.txt', async (page) => {
      const downloads = await Downloads.allow(page.page);
      try {
        await page.waitFor(1, 1);
        await click(page, '#save-collection');
        const saved = await downloads.read('stepped_scale.txt');
        assert.deepEqual(saved, example('stepped_scale.txt').bytes());
        const edited = '2 0 0 1\n1\n4 0.5 1 2 1 1\n';
        await setCollectionText(page, edited);
        fs.rmSync(downloads.path('stepped_scale.txt'));
        await click(page, '#save-collection');
        assert.equal((await downloads.read('stepped_scale.txt')).toString(), edited);
      } finally {
        downloads.remove();
      }
    });
  });
});
