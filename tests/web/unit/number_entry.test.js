// A number typed into the records form: taken only once the reader would
// read it whole, once it rests or the field is left, and once.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/number_entry.js')} */
const { entryKind, NumberEntry } = await pageModule('number_entry.js');

describe('what an entry is', () => {
  const CASES = [
    ['2', 'number'],
    ['-0.5', 'number'],
    ['+.5', 'number'],
    ['0.', 'number'],
    ['1e3', 'number'],
    ['1.5E-3', 'number'],
    ['007', 'number'],
    ['1e', 'unfinished'],
    ['1e+', 'unfinished'],
    ['-', 'unfinished'],
    ['.', 'unfinished'],
    ['-.', 'unfinished'],
    ['e5', 'unfinished'],
    ['1.2.3', 'unfinished'],
    ['0x10', 'unfinished'],
    ['nan', 'unfinished'],
    ['Infinity', 'unfinished'],
    ['1,5', 'unfinished'],
    ['', 'refused'],
    ['4 5', 'refused'],
    ['4\t5', 'refused'],
  ];
  for (const [text, kind] of CASES) {
    test(`"${text}" is ${kind}`, () => assert.equal(entryKind(text), kind));
  }
});

// Timers run by hand: `elapse(ms)` runs what is due.
function manualTimers() {
  let now = 0;
  /** @type {Map<number, { at: number, run: () => void }>} */
  const due = new Map();
  let next = 0;
  return {
    set: (/** @type {() => void} */ run, /** @type {number} */ ms) => {
      due.set(++next, { at: now + ms, run });
      return next;
    },
    clear: (/** @type {unknown} */ id) => due.delete(/** @type {number} */ (id)),
    elapse(/** @type {number} */ ms) {
      now += ms;
      for (const [id, timer] of [...due]) {
        if (timer.at <= now) {
          due.delete(id);
          timer.run();
        }
      }
    },
  };
}

/** @param {string} shown */
function entry(shown) {
  const timers = manualTimers();
  /** @type {string[]} */
  const taken = [];
  const field = new NumberEntry(shown, (text) => taken.push(text), 600, timers);
  return { field, taken, timers };
}

describe('a number typed', () => {
  test('key by key, taken once, after it rests', () => {
    const { field, taken, timers } = entry('1');
    for (const text of ['-', '-0', '-0.', '-0.2', '-0.25']) {
      field.typed(text);
      timers.elapse(200);
    }
    assert.deepEqual(taken, []);
    timers.elapse(400);
    assert.deepEqual(taken, ['-0.25']);
  });

  test('unfinished at rest is never taken, nor when the field is left', () => {
    const { field, taken, timers } = entry('1');
    for (const text of ['1e', '-', '0x']) {
      assert.equal(field.typed(text), 'unfinished');
      timers.elapse(5000);
      assert.equal(field.left(text), 'unfinished');
    }
    assert.deepEqual(taken, []);
  });

  test('a number resting is taken when the field is left, and not again after', () => {
    const { field, taken, timers } = entry('1');
    field.typed('1.5');
    field.left('1.5');
    assert.deepEqual(taken, ['1.5']);
    timers.elapse(5000);
    field.left('1.5');
    assert.deepEqual(taken, ['1.5']);
  });

  test('an unfinished entry puts off the number before it', () => {
    const { field, taken, timers } = entry('1');
    field.typed('1');
    timers.elapse(300);
    field.typed('1e');
    timers.elapse(5000);
    assert.deepEqual(taken, []);
  });

  test('typed back to the number the field came with: nothing taken', () => {
    // As the field's own undo (Ctrl+Z) gives it back.
    const { field, taken, timers } = entry('2');
    field.typed('27');
    field.typed('2');
    timers.elapse(600);
    assert.deepEqual(taken, []);
    field.reset(' 3 ');
    field.typed('3');
    timers.elapse(600);
    assert.deepEqual(taken, []);
  });

  test('a refused entry is told at once, so that what it wrote is taken back', () => {
    const { field, taken } = entry('2');
    assert.equal(field.typed('4 5'), 'refused');
    assert.deepEqual(taken, ['4 5']);
  });
});
