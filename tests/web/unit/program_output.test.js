// The program's output stream: the writes of one event shown together, only
// the newest bytes kept, characters cut in two never shown, a stale
// instance's writes dropped; and the frames counted on the bytes.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/program_output.js')} */
const { ByteStream, FrameCounter } = await pageModule('program_output.js');

const encode = (/** @type {string} */ text) => new TextEncoder().encode(text);
const RULE = '='.repeat(30);

// What a LinePane is told.
class PaneLog {
  constructor() {
    /** @type {unknown[][]} */
    this.calls = [];
  }
  clear() {
    this.calls.push(['clear']);
  }
  append(/** @type {string} */ text) {
    this.calls.push(['append', text]);
  }
  restart(/** @type {string} */ text, /** @type {boolean} */ cut) {
    this.calls.push(['restart', text, cut]);
  }
}

// The microtask in which the stream shows what was written.
const shown = () => new Promise((done) => setTimeout(done, 0));

describe('ByteStream', () => {
  test('the writes of one event are shown together, once', async () => {
    const pane = new PaneLog();
    /** @type {number[]} */
    const bytes = [];
    let shows = 0;
    const stream = new ByteStream(pane, 100, {
      onBytes: (b) => bytes.push(b.length),
      onShown: () => ++shows,
    });
    stream.reset(1);
    stream.put(1, encode('one\n'));
    stream.put(1, encode('two\n'));
    stream.put(1, new Uint8Array());
    assert.equal(shows, 0);
    await shown();
    assert.deepEqual(pane.calls.slice(2), [['append', 'one\ntwo\n']]);
    assert.deepEqual(bytes, [4, 4]);
    assert.equal(shows, 1);
  });

  test("a stale instance's writes are dropped", async () => {
    const pane = new PaneLog();
    const stream = new ByteStream(pane, 100);
    stream.reset(2);
    stream.put(1, encode('old\n'));
    stream.put(2, encode('new\n'));
    await shown();
    assert.deepEqual(pane.calls.slice(2), [['append', 'new\n']]);
  });

  test('a character split between writes is shown whole', async () => {
    const pane = new PaneLog();
    const stream = new ByteStream(pane, 100);
    const euro = encode('\u20ac\n');
    stream.put(0, euro.subarray(0, 1));
    await shown();
    stream.put(0, euro.subarray(1));
    await shown();
    assert.deepEqual(pane.calls.slice(1), [
      ['append', ''],
      ['append', '\u20ac\n'],
    ]);
  });

  // keepBytes 8: the ring holds 9, the byte before the kept ones telling
  // whether they start a line.
  const cases = [
    { name: 'the newest bytes, mid-line', writes: ['abcdefgh', 'ijklmn'], text: 'ghijklmn', cut: true },
    { name: 'a kept part that starts a line', writes: ['abcde\n', 'fghijklm'], text: 'fghijklm', cut: false },
    { name: 'one write larger than the ring', writes: ['0123456789abcdef'], text: '89abcdef', cut: true },
    // The kept part starts with the last two bytes of a euro sign.
    { name: 'no half character', writes: ['ab\u20acdefghi'], text: 'defghi', cut: true },
  ];
  for (const c of cases) {
    test(`more than is kept: ${c.name}`, async () => {
      const pane = new PaneLog();
      const stream = new ByteStream(pane, 8);
      for (const w of c.writes) stream.put(0, encode(w));
      await shown();
      const [, text, cut] = pane.calls[1];
      assert.equal(pane.calls[1][0], 'restart');
      assert.equal(text, c.text);
      assert.equal(cut, c.cut);
    });
  }
});

describe('FrameCounter', () => {
  const cases = [
    { name: 'one frame in one write', writes: [`a\n${RULE}\n`], frames: 1 },
    { name: 'the rule split across writes', writes: ['x\n=====', `${'='.repeat(25)}`, '\n'], frames: 1 },
    { name: 'the newline in a write of its own', writes: [`${RULE}`, '\n', 'next\n'], frames: 1 },
    { name: 'two frames in one write', writes: [`${RULE}\n1\n${RULE}\n`], frames: 2 },
    { name: 'a longer line of = is no rule', writes: [`${RULE}=\n`], frames: 0 },
    { name: 'a rule after other text on its line', writes: [`x${RULE}\n`], frames: 0 },
    { name: 'a rule without its newline yet', writes: [RULE], frames: 0 },
    { name: 'echo lines without =', writes: ['2 0 0 1\n', '1\n'], frames: 0 },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const counter = new FrameCounter();
      const frames = c.writes.reduce((n, w) => n + counter.count(encode(w)), 0);
      assert.equal(frames, c.frames);
    });
  }
});
