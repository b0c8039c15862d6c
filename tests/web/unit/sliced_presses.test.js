// Presses in slices: each slice ends once its time is up, the browser has a
// turn between slices, progress is told after each, and a restart's abort
// stops the presses at once.
import assert from 'node:assert/strict';
import { describe, mock, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/sliced_presses.js')} */
const { pressInSlices } = await pageModule('sliced_presses.js');

// A clock that each press moves on by `msPerPress`.
/** @param {number} msPerPress */
function pressClock(msPerPress) {
  let now = 0;
  mock.method(performance, 'now', () => now);
  return () => {
    now += msPerPress;
  };
}

describe('pressInSlices', () => {
  test('slices end when their time is up, with progress after each', async (t) => {
    t.after(() => mock.restoreAll());
    const tick = pressClock(15);
    /** @type {unknown[]} */
    const pressed = [];
    /** @type {[number, number][]} */
    const progress = [];
    const run = pressInSlices(
      ['a', 'b', 'c', 'd', 'e', 'f', 'g'],
      (item, index) => {
        pressed.push([item, index]);
        tick();
      },
      { sliceMs: 40, onProgress: (done, total) => progress.push([done, total]) },
    );
    // Until the browser's turn, only the first slice: 15, 30, 45 ms.
    assert.deepEqual(progress, [[3, 7]]);
    assert.equal(await run, true);
    assert.deepEqual(progress, [
      [3, 7],
      [6, 7],
      [7, 7],
    ]);
    assert.deepEqual(
      pressed,
      ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((item, index) => [item, index]),
    );
  });

  test('between slices the page runs what waits: each slice is a task of its own', async (t) => {
    t.after(() => mock.restoreAll());
    const tick = pressClock(50);
    /** @type {string[]} */
    const seen = [];
    await pressInSlices([1, 2, 3], (item) => {
      seen.push(`press ${item}`);
      queueMicrotask(() => seen.push(`after ${item}`));
      tick();
    });
    assert.deepEqual(seen, ['press 1', 'after 1', 'press 2', 'after 2', 'press 3', 'after 3']);
  });

  test('an abort stops the presses and the progress at once', async (t) => {
    t.after(() => mock.restoreAll());
    const tick = pressClock(1);
    const controller = new AbortController();
    /** @type {unknown[]} */
    const pressed = [];
    /** @type {number[]} */
    const progress = [];
    const done = await pressInSlices(
      [0, 1, 2, 3, 4, 5],
      (item) => {
        pressed.push(item);
        if (item === 2) controller.abort();
        tick();
      },
      { signal: controller.signal, onProgress: (n) => progress.push(n) },
    );
    assert.equal(done, false);
    assert.deepEqual(pressed, [0, 1, 2]);
    assert.deepEqual(progress, []);
  });

  test('an abort with the last press is a run that ended', async () => {
    const controller = new AbortController();
    const done = await pressInSlices([0, 1], (item) => item === 1 && controller.abort(), {
      signal: controller.signal,
    });
    assert.equal(done, true);
  });

  test('an aborted signal presses nothing; no items, nothing to do', async () => {
    /** @type {unknown[]} */
    const pressed = [];
    assert.equal(await pressInSlices([1], (i) => pressed.push(i), { signal: AbortSignal.abort() }), false);
    assert.equal(await pressInSlices([], (i) => pressed.push(i)), true);
    assert.deepEqual(pressed, []);
  });

  test("a press's exception ends the run", async () => {
    /** @type {unknown[]} */
    const pressed = [];
    await assert.rejects(
      pressInSlices([1, 2, 3], (item) => {
        pressed.push(item);
        if (item === 2) throw new Error('no viewer');
      }),
      /no viewer/,
    );
    assert.deepEqual(pressed, [1, 2]);
  });
});
