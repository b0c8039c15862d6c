// Undo and redo of the collection's edits: each applied edit a step, the
// edits of one value in a row one step, a new edit dropping what was undone,
// and the bounds on what is kept.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/edit_history.js')} */
const { EditHistory } = await pageModule('edit_history.js');

describe('the edit history', () => {
  test('undoes and redoes steps in order', () => {
    const h = new EditHistory();
    assert.equal(h.undo(), null);
    h.record('a', 'b');
    h.record('b', 'c');
    assert.equal(h.undo(), 'b');
    assert.equal(h.undo(), 'a');
    assert.equal(h.undo(), null);
    assert.equal(h.redo(), 'b');
    assert.equal(h.redo(), 'c');
    assert.equal(h.redo(), null);
    assert.deepEqual([h.canUndo(), h.canRedo()], [true, false]);
  });

  test('a new edit after an undo drops the redo', () => {
    const h = new EditHistory();
    h.record('a', 'b');
    h.undo();
    h.record('a', 'x');
    assert.equal(h.canRedo(), false);
    assert.equal(h.undo(), 'a');
  });

  test('edits of one value in a row are one step; another value starts a step', () => {
    const h = new EditHistory();
    h.record('1', '12', 'records.0.parameters.0');
    h.record('12', '123', 'records.0.parameters.0');
    h.record('123', '1234', 'records.0.parameters.1');
    assert.equal(h.undo(), '123');
    assert.equal(h.undo(), '1');
  });

  test('a run brought back to where it began is no step', () => {
    const h = new EditHistory();
    h.record('30', '31', 'p');
    h.record('31', '30', 'p');
    assert.equal(h.canUndo(), false);
  });

  test('an undone step is not joined by the next edit of its value', () => {
    const h = new EditHistory();
    h.record('a', 'b', 'p');
    h.record('b', 'c', 'q');
    h.undo();
    h.redo();
    h.record('c', 'd', 'q');
    assert.equal(h.undo(), 'c');
  });

  test('an edit to the same text is none', () => {
    const h = new EditHistory();
    h.record('a', 'a');
    assert.equal(h.canUndo(), false);
  });

  test('keeps at most its bounds, dropping the oldest', () => {
    const steps = new EditHistory(3, 1e9);
    for (let i = 0; i < 5; ++i) steps.record(String(i), String(i + 1));
    assert.deepEqual([steps.undo(), steps.undo(), steps.undo(), steps.undo()], ['4', '3', '2', null]);
    const chars = new EditHistory(100, 10);
    chars.record('aaaa', 'bbbb');
    chars.record('bbbb', 'cccc');
    assert.equal(chars.undo(), 'bbbb');
    assert.equal(chars.undo(), null);
  });
});
