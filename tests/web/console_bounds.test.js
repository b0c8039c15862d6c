// The console's bounds on small fixtures, with the page's own modules in the
// page: the pane keeps the newest lines and characters (a line longer than
// the pane keeps its newest part, marked), the program's output kept between
// events is its newest bytes, and frames are counted on every byte written.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { servedPage } from './lib/served_page.js';

const served = servedPage();

// `body(arg)` run in a page of the viewer, with its first frame shown.
/**
 * @template T, R
 * @param {(arg: T) => Promise<R>} body @param {T} [arg] @returns {Promise<R>}
 */
async function inPage(body, arg) {
  const page = await served.open('');
  try {
    await page.waitFor(1, 1);
    // (Puppeteer's types see no further into a function run in the page.)
    const run = /** @type {(arg: unknown) => Promise<unknown>} */ (body);
    return /** @type {R} */ (await page.page.evaluate(run, arg));
  } finally {
    await page.close();
  }
}

// The lines "first\n", "first + 1\n" and on, `count` of them.
/** @param {number} first @param {number} count */
function numberedLines(first, count) {
  return Array.from({ length: count }, (_, i) => `${first + i}\n`).join('');
}

// Each: the bounds, then appends (a string) or restarts ({ restart, cut });
// what the pane holds after, and whether a cut mark stands before it.
const PANE_CASES = [
  {
    name: 'the oldest whole lines go at the line bound',
    lines: 3,
    chars: 100,
    steps: ['a\nb\nc\nd\n'],
    text: 'b\nc\nd\n',
    cut: false,
  },
  {
    name: 'a line begun in one append and ended in the next is kept whole',
    lines: 1,
    chars: 100,
    steps: ['a\nb', 'c\n'],
    text: 'bc\n',
    cut: false,
  },
  {
    name: 'appends of whole lines and of parts of lines keep every line whole',
    lines: 100,
    chars: 100,
    steps: ['a\n', 'b\nc', 'd', 'e\nf\n', 'g\n'],
    text: 'a\nb\ncde\nf\ng\n',
    cut: false,
  },
  {
    // Blocks of the pane hold about a hundred lines: the oldest go whole.
    name: 'the line bound drops lines across the blocks that hold them',
    lines: 150,
    chars: 100000,
    steps: [0, 1, 2, 3].map((k) => numberedLines(60 * k, 60)),
    text: numberedLines(90, 150),
    cut: false,
  },
  {
    // One block of all of them would be laid out whole at every later append.
    name: 'an append of many lines is laid into blocks of a hundred',
    lines: 1000,
    chars: 100000,
    steps: ['a', numberedLines(0, 250)],
    text: 'a' + numberedLines(0, 250),
    cut: false,
  },
  {
    name: 'and so is output started afresh',
    lines: 1000,
    chars: 100000,
    steps: ['old\n', { restart: numberedLines(0, 250), cut: false }],
    text: numberedLines(0, 250),
    cut: false,
  },
  {
    name: 'the character bound drops whole lines',
    lines: 100,
    chars: 6,
    steps: ['aaaa\nbb\ncc\n'],
    text: 'bb\ncc\n',
    cut: false,
  },
  {
    name: 'a short line that the character bound reaches goes whole',
    lines: 100,
    chars: 5,
    steps: ['aaaa\nbb\ncc\n'],
    text: 'cc\n',
    cut: false,
  },
  {
    name: 'a line longer than the pane keeps its newest part, marked',
    lines: 100,
    chars: 4,
    steps: ['0123456789'],
    text: '6789',
    cut: true,
  },
  {
    name: 'the cut line is cut further as text comes',
    lines: 100,
    chars: 4,
    steps: ['0123456789', 'ab\n'],
    text: '9ab\n',
    cut: true,
  },
  {
    name: 'a cut line goes whole rather than keep its newline alone',
    lines: 100,
    chars: 4,
    steps: ['0123456789\n', 'ab\n'],
    text: 'ab\n',
    cut: false,
  },
  {
    name: 'a character outside the basic plane is not split',
    lines: 100,
    chars: 3,
    steps: ['a\u{1f600}\u{1f600}'],
    text: '\u{1f600}',
    cut: true,
  },
  {
    name: 'text after output the stream could not keep starts afresh, cut',
    lines: 100,
    chars: 100,
    steps: ['old\n', { restart: 'xyz\nab', cut: true }],
    text: 'xyz\nab',
    cut: true,
  },
  {
    name: 'and unmarked when the unkept output ended a line',
    lines: 100,
    chars: 100,
    steps: ['old\n', { restart: 'xyz\nab', cut: false }],
    text: 'xyz\nab',
    cut: false,
  },
];

describe('the pane keeps the newest lines and characters', () => {
  test('on fixtures', async () => {
    const results = await inPage(async (cases) => {
      // The page's own module, where the page is served.
      const url = './page/console_pane.js';
      const { LinePane } = await import(url);
      return cases.map(({ lines, chars, steps }) => {
        const element = document.createElement('pre');
        document.body.appendChild(element);
        const pane = new LinePane(element, lines, chars);
        for (const step of steps) {
          if (typeof step === 'string') pane.append(step);
          else pane.restart(step.restart, step.cut);
        }
        const range = document.createRange();
        range.selectNodeContents(element);
        const selection = /** @type {Selection} */ (getSelection());
        selection.removeAllRanges();
        selection.addRange(range);
        const result = {
          text: pane.text(),
          shown: element.textContent,
          cut: /** @type {Element | null} */ (element.firstChild?.firstChild)?.className === 'cut',
          // The pane's blocks end whole lines, and add no line to a copy.
          blocksEndLines: Array.from(element.children)
            .slice(0, -1)
            .every((block) => block.textContent?.endsWith('\n')),
          // A hundred, and the end of a line begun before the block was full.
          blocksOfAHundred: Array.from(element.children).every(
            (block) => (block.textContent?.match(/\n/g) ?? []).length <= 101,
          ),
          copied: selection.toString(),
        };
        element.remove();
        return result;
      });
    }, PANE_CASES);
    PANE_CASES.forEach((c, i) => {
      const expected = {
        text: c.text,
        shown: c.text,
        cut: c.cut,
        blocksEndLines: true,
        blocksOfAHundred: true,
        // A selection's text leaves out the last line's newline.
        copied: c.text.replace(/\n$/, ''),
      };
      assert.deepEqual(results[i], expected, c.name);
    });
  });
});

// Each: how many bytes are kept, the writes of one event (byte values), and
// what the pane is then told.
const STREAM_CASES = [
  {
    name: 'writes within the bound are appended together',
    keep: 8,
    writes: [[0x61, 0x62], [0x0a, 0x63]],
    told: [['append', 'ab\nc']],
  },
  {
    name: 'beyond it, the newest bytes start afresh, cut',
    keep: 4,
    writes: [[0x61, 0x62, 0x63], [0x64, 0x65, 0x66, 0x67, 0x68]],
    told: [['restart', 'efgh', true]],
  },
  {
    name: 'unmarked when the bytes not kept end a line',
    keep: 2,
    writes: [[0x61, 0x62, 0x0a, 0x63, 0x64]],
    told: [['restart', 'cd', false]],
  },
  {
    name: 'no half of a character is kept ("a\u00e9\u20ac", keeping 4 bytes)',
    keep: 4,
    writes: [[0x61, 0xc3, 0xa9, 0xe2, 0x82, 0xac]],
    told: [['restart', '\u20ac', true]],
  },
];

describe("the program's output between events", () => {
  test('is kept to its newest bytes', async () => {
    const results = await inPage(async (cases) => {
      const url = './page/program_output.js';
      const { ByteStream } = await import(url);
      /** @type {unknown[][]} */
      const told = [];
      const pane = {
        clear() {},
        append: (/** @type {string} */ text) => told.push(['append', text]),
        restart: (/** @type {string} */ text, /** @type {boolean} */ cut) => told.push(['restart', text, cut]),
      };
      const out = [];
      for (const { keep, writes } of cases) {
        const stream = new ByteStream(pane, keep);
        told.length = 0;
        stream.reset(1);
        for (const write of writes) stream.put(1, Uint8Array.from(write));
        stream.put(0, Uint8Array.from([0x78])); // a stale instance's
        await new Promise((done) => setTimeout(done, 0));
        out.push(told.slice());
      }
      return out;
    }, STREAM_CASES);
    STREAM_CASES.forEach((c, i) => assert.deepEqual(results[i], c.told, c.name));
  });

  test('a character split between two events is whole in the pane', async () => {
    const told = await inPage(async () => {
      const url = './page/program_output.js';
      const { ByteStream } = await import(url);
      /** @type {string[]} */
      const texts = [];
      const stream = new ByteStream({ clear() {}, append: (/** @type {string} */ t) => texts.push(t) }, 8);
      stream.put(0, Uint8Array.from([0x61, 0xc3]));
      await new Promise((done) => setTimeout(done, 0));
      stream.put(0, Uint8Array.from([0xa9, 0x0a]));
      await new Promise((done) => setTimeout(done, 0));
      return texts;
    });
    assert.deepEqual(told, ['a', '\u00e9\n']);
  });

  test('frames are counted on the bytes, however they are split', async () => {
    const rule = '='.repeat(30);
    /** @type {[string[], number][]} */
    const CASES = [
      [[`${rule}\n`], 1],
      [[rule.slice(0, 13), rule.slice(13), '\n'], 1],
      [[`x\n${rule}\n${rule}\n`], 2],
      [[`${rule}=\n`, `${rule} \n`, `=${rule}\n`, `${rule.slice(1)}\n`], 0],
      [[`${'-'.repeat(80)}\n${rule}`], 0],
      // Writes without "=" after a rule's own.
      [[rule, '\n\n', rule, ' \n', rule, 'x', '\n'], 1],
      [['x\n', rule, '\nStart'], 1],
    ];
    const counted = await inPage(async (cases) => {
      const url = './page/program_output.js';
      const { FrameCounter } = await import(url);
      const encoder = new TextEncoder();
      return cases.map(([writes]) => {
        const counter = new FrameCounter();
        return writes.reduce((/** @type {number} */ sum, /** @type {string} */ write) => sum + counter.count(encoder.encode(write)), 0);
      });
    }, CASES);
    assert.deepEqual(
      counted,
      CASES.map(([, frames]) => frames),
    );
  });
});
