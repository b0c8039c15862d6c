// The program's output on its way to the panes, its frames counted: a frame
// is told drawn as its rule line is written and counted as the pane shows
// it; the start's first is "firstframe", with the signal the next start
// aborts; a stale start's writes count nothing.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/frame_output.js')} */
const { FrameOutput } = await pageModule('frame_output.js');
/** @type {typeof import('../../../src/web/page/viewer_events.js')} */
const { ViewerEvents } = await pageModule('viewer_events.js');
/** @type {typeof import('../../../build-web/page/shared_facts.js')} */
const { kFrameRuleLine } = await pageModule('shared_facts.js');

const encode = (/** @type {string} */ text) => new TextEncoder().encode(text);
const frame = (/** @type {string} */ report) => encode(`${report}\n${kFrameRuleLine}\n`);
// The microtask in which the streams show what was written.
const shown = () => new Promise((done) => setTimeout(done, 0));

/** @returns {{ text: string[], clear(): void, append(text: string): void, restart(text: string, cut: boolean): void }} */
function pane() {
  return {
    text: [],
    clear() {
      this.text = [];
    },
    append(text) {
      this.text.push(text);
    },
    restart(text) {
      this.text = [text];
    },
  };
}

function wired() {
  const events = new ViewerEvents();
  /** @type {string[]} */
  const heard = [];
  /** @type {AbortSignal[]} */
  const signals = [];
  events.on('framedrawn', () => heard.push('drawn'));
  events.on('frames', ({ frames }) => heard.push(`frames ${frames}`));
  events.on('firstframe', ({ signal }) => {
    heard.push('first');
    signals.push(signal);
  });
  const status = { frames: 0, firstFrameTime: /** @type {number | null} */ (null) };
  const panes = { consolePane: pane(), diagnosticsPane: pane(), keepBytes: 1000 };
  let firstShown = 0;
  const output = new FrameOutput({
    events,
    panes,
    status,
    canvas: () => /** @type {HTMLCanvasElement} */ (/** @type {unknown} */ ({})),
    firstShown: () => ++firstShown,
  });
  return { output, heard, signals, status, panes, firstShown: () => firstShown };
}

describe('the frame output', () => {
  test('frames are drawn as written and counted as shown; the first is told once', async () => {
    const { output, heard, status, panes, firstShown } = wired();
    output.restart(1);
    output.stdout.put(1, frame('one'));
    output.stdout.put(1, frame('two'));
    assert.deepEqual(heard, []);
    await shown();
    assert.deepEqual(heard, ['drawn', 'drawn', 'frames 2', 'first']);
    assert.equal(status.frames, 2);
    assert.equal(typeof status.firstFrameTime, 'number');
    assert.equal(firstShown(), 1);
    assert.equal(panes.consolePane.text.join(''), `one\n${kFrameRuleLine}\ntwo\n${kFrameRuleLine}\n`);
    output.stdout.put(1, frame('three'));
    output.showNow();
    output.tellFramesDrawn();
    assert.deepEqual(heard.slice(4), ['frames 1', 'drawn']);
    assert.equal(status.frames, 3);
  });

  test('a new start counts afresh, aborts the last one\'s signal and drops its writes', async () => {
    const { output, heard, signals, status, panes } = wired();
    output.restart(1);
    output.stdout.put(1, frame('one'));
    await shown();
    output.restart(2);
    assert.equal(signals[0].aborted, true);
    assert.equal(status.frames, 0);
    output.stdout.put(1, frame('stale'));
    output.stderr.put(1, encode('stale\n'));
    await shown();
    assert.deepEqual([status.frames, panes.consolePane.text, panes.diagnosticsPane.text], [0, [], []]);
    output.stdout.put(2, frame('new'));
    await shown();
    assert.deepEqual(heard.filter((h) => h === 'first').length, 2);
    assert.equal(signals[1].aborted, false);
    output.end();
    assert.equal(signals[1].aborted, true);
  });
});
