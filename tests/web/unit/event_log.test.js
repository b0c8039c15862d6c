// The event log and the replay, told of what reaches the viewer through the
// viewer's events: keys join runs, a motion is a drag of the last button's
// kind by its distance from the last button event or motion, a start's
// script is played after its first frame as the renderer plays it, and the
// part not played yet is still the log's.
import assert from 'node:assert/strict';
import { describe, mock, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @typedef {import('../../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

/** @type {typeof import('../../../src/web/page/viewer_events.js')} */
const { ViewerEvents } = await pageModule('viewer_events.js');
/** @type {typeof import('../../../src/web/page/event_log.js')} */
const { installEventLog } = await pageModule('event_log.js');
/** @type {typeof import('../../../src/web/page/replay.js')} */
const { installReplay } = await pageModule('replay.js');

const LEFT = 0;
const MIDDLE = 1;
const RIGHT = 2;
const PRESSED = 0;
const RELEASED = 1;

// The log and the replay wired as the page wires them, on an input that
// hands what it is given back as the viewer's events.
function wired() {
  const events = new ViewerEvents();
  /** @type {import('../../../src/web/page/replay.js').ViewerInput} */
  const input = {
    pressKey: (code) => events.emit('key', { code }),
    mouseButton: (button, state, x, y) => events.emit('button', { button, state, x, y }),
    mouseMotion: (x, y) => events.emit('motion', { x, y }),
  };
  /** @type {string[]} */
  const notes = [];
  const replay = installReplay({ events, input, showProgress: (text) => notes.push(text) });
  const log = installEventLog({ events, unplayed: replay });
  let changes = 0;
  events.on('logchange', () => ++changes);
  const start = (/** @type {ViewerEvent[]} */ script = []) => events.emit('start', { bytes: new Uint8Array(), name: '', events: script });
  return { events, input, log, replay, notes, start, changes: () => changes };
}

/**
 * @param {import('../../../src/web/page/replay.js').ViewerInput} input @param {number} button
 * @param {[number, number]} from @param {[number, number]} to
 */
function drag(input, button, from, to) {
  input.mouseButton(button, PRESSED, from[0], from[1]);
  input.mouseMotion(to[0], to[1]);
  input.mouseButton(button, RELEASED, to[0], to[1]);
}

describe('the event log', () => {
  test('keys join runs, drags are of their button, a zoom follows y alone', () => {
    const { input, log, start, changes } = wired();
    start();
    input.pressKey('r'.charCodeAt(0));
    input.pressKey('>'.charCodeAt(0));
    drag(input, LEFT, [10, 20], [15, 10]);
    input.pressKey('x'.charCodeAt(0));
    drag(input, MIDDLE, [0, 0], [-40, 3]);
    drag(input, RIGHT, [7, 50], [99, 30]);
    input.pressKey('q'.charCodeAt(0));
    assert.deepEqual(log.loggedEvents(), [
      { keys: 'r>' },
      { orbit: [5, -10] },
      { keys: 'x' },
      { pan: [-40, 3] },
      { zoom: 20 },
      { keys: 'q' },
    ]);
    assert.equal(log.loggedFrames(), 7);
    // The start, and every frame.
    assert.equal(changes(), 8);
  });

  test('a drag of many movements is as many drags, each from the last', () => {
    const { input, log, start } = wired();
    start();
    input.mouseButton(LEFT, PRESSED, 100, 100);
    input.mouseMotion(110, 100);
    input.mouseMotion(110, 130);
    input.mouseMotion(105, 131);
    assert.deepEqual(log.loggedEvents(), [{ orbit: [10, 0] }, { orbit: [0, 30] }, { orbit: [-5, 1] }]);
  });

  test('a start begins a new log, and its own events are not changed by the next', () => {
    const { input, log, start } = wired();
    start();
    input.pressKey(65);
    const before = log.loggedEvents();
    input.pressKey(66);
    assert.deepEqual(before, [{ keys: 'A' }]);
    start();
    assert.deepEqual(log.loggedEvents(), []);
    assert.equal(log.loggedFrames(), 0);
  });
});

describe('the replay', () => {
  /** @type {import('../../../src/web/page/viewer_events.js').ViewerEvent[]} */
  const script = [{ keys: 'rr' }, { orbit: [40, -30] }, { pan: [-1, 2] }, { zoom: 25 }, { keys: '>' }];

  test("a start's script waits for its first frame, then is played as the renderer plays it", async () => {
    const { events, log, start, notes } = wired();
    /** @type {[string, object][]} */
    const seen = [];
    /** @type {('key' | 'button' | 'motion')[]} */
    const types = ['key', 'button', 'motion'];
    for (const type of types) events.on(type, (d) => seen.push([type, d]));
    start(script);
    // Not played yet, and still the log's.
    assert.deepEqual(seen, []);
    assert.deepEqual(log.loggedEvents(), script);
    assert.equal(log.loggedFrames(), 6);
    events.emit('firstframe', { signal: new AbortController().signal });
    await new Promise((done) => setTimeout(done, 10));
    const key = (/** @type {string} */ c) => ['key', { code: c.charCodeAt(0) }];
    /** @param {number} b @param {number} s @param {number} x @param {number} y */
    const button = (b, s, x, y) => ['button', { button: b, state: s, x, y }];
    // Each drag from the centre of the 800 x 600 window; a zoom up.
    assert.deepEqual(seen, [
      key('r'),
      key('r'),
      button(LEFT, PRESSED, 400, 300),
      ['motion', { x: 440, y: 270 }],
      button(LEFT, RELEASED, 440, 270),
      button(MIDDLE, PRESSED, 400, 300),
      ['motion', { x: 399, y: 302 }],
      button(MIDDLE, RELEASED, 399, 302),
      button(RIGHT, PRESSED, 400, 300),
      ['motion', { x: 400, y: 275 }],
      button(RIGHT, RELEASED, 400, 275),
      key('>'),
    ]);
    assert.deepEqual(log.loggedEvents(), script);
    assert.equal(log.loggedFrames(), 6);
    assert.equal(notes.at(-1), '');
  });

  test('the next start stops what is left, which is no longer the log', async () => {
    const { events, log, start, replay } = wired();
    let keys = 0;
    const controller = new AbortController();
    events.on('key', () => {
      if (++keys === 3) controller.abort();
    });
    start([{ keys: 'r'.repeat(10) }]);
    events.emit('firstframe', { signal: controller.signal });
    start([]);
    await new Promise((done) => setTimeout(done, 10));
    assert.equal(keys, 3);
    assert.equal(replay.unplayedFrames(), 0);
    assert.deepEqual(log.loggedEvents(), []);
  });

  test('a long script says how far it has come', async (t) => {
    // Each look at the clock a millisecond on: slices of some twenty events.
    let now = 0;
    mock.method(performance, 'now', () => ++now);
    t.after(() => mock.restoreAll());
    const { events, start, notes } = wired();
    start([{ keys: 'rf'.repeat(500) }, { zoom: 1 }]);
    events.emit('firstframe', { signal: new AbortController().signal });
    await new Promise((done) => setTimeout(done, 0));
    while (notes.at(-1) !== '') await new Promise((done) => setTimeout(done, 5));
    const progress = notes.slice(0, -1);
    assert.ok(progress.length >= 10, `notes: ${notes}`);
    let last = 0;
    for (const note of progress) {
      const m = /^Playing the keys and drags: (\d{1,3}(?:,\d{3})?) of 1,001\.\.\.$/.exec(note);
      assert.ok(m, note);
      const done = Number(m[1].replace(',', ''));
      assert.ok(done > last && done < 1001, note);
      last = done;
    }
  });
});

describe('the log and the replay, installed in either order', () => {
  test('the log counts a start\'s script as it changes, whichever listens first', () => {
    for (const replayFirst of [true, false]) {
      const events = new ViewerEvents();
      const input = { pressKey() {}, mouseButton() {}, mouseMotion() {} };
      /** @type {import('../../../src/web/page/replay.js').Unplayed | null} */
      let replay = null;
      /** @type {import('../../../src/web/page/replay.js').Unplayed} */
      const unplayed = {
        unplayedEvents: () => replay?.unplayedEvents() ?? [],
        unplayedFrames: () => replay?.unplayedFrames() ?? 0,
      };
      const install = () => {
        replay = installReplay({ events, input, showProgress() {} });
      };
      if (replayFirst) install();
      const log = installEventLog({ events, unplayed });
      if (!replayFirst) install();
      /** @type {[import('../../../src/web/page/viewer_events.js').ViewerEvent[], number][]} */
      const seen = [];
      events.on('logchange', () => seen.push([log.loggedEvents(), log.loggedFrames()]));
      events.emit('start', { bytes: new Uint8Array(), name: '', events: [{ keys: 'ab' }, { zoom: 3 }] });
      assert.deepEqual(seen, [[[{ keys: 'ab' }, { zoom: 3 }], 3]], `replay first: ${replayFirst}`);
    }
  });
});
