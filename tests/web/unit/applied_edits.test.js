// Undo and redo as the editor applies: each apply a step from the text
// applied before, an undo's own apply none, and typing not applied yet an
// edit of its own, the one undone first.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/applied_edits.js')} */
const { AppliedEdits } = await pageModule('applied_edits.js');

describe('the applied edits', () => {
  test('applies are steps; an undo applied is none', () => {
    const edits = new AppliedEdits();
    edits.reset('a');
    assert.deepEqual([edits.canUndo('a'), edits.canRedo()], [false, false]);
    edits.apply('b');
    edits.apply('c');
    const back = edits.step(true, 'c');
    assert.equal(back, 'b');
    edits.apply('b', null, false);
    assert.equal(edits.step(true, 'b'), 'a');
    edits.apply('a', null, false);
    assert.equal(edits.step(true, 'a'), null);
    assert.equal(edits.step(false, 'a'), 'b');
    edits.apply('b', null, false);
    assert.deepEqual([edits.canUndo('b'), edits.canRedo()], [true, true]);
  });

  test('typing not applied is undone first, and can be redone', () => {
    const edits = new AppliedEdits();
    edits.reset('a');
    edits.apply('b');
    assert.equal(edits.unapplied('bX'), true);
    assert.equal(edits.canUndo('bX'), true);
    assert.equal(edits.step(true, 'bX'), 'b');
    edits.apply('b', null, false);
    assert.equal(edits.unapplied('b'), false);
    assert.equal(edits.step(false, 'b'), 'bX');
  });

  test('one value\'s applies in a row are one step; a new collection forgets them', () => {
    const edits = new AppliedEdits();
    edits.reset('1');
    edits.apply('12', 'records.0.parameters.0');
    edits.apply('123', 'records.0.parameters.0');
    assert.equal(edits.step(true, '123'), '1');
    edits.reset('x');
    assert.deepEqual([edits.canUndo('x'), edits.canRedo()], [false, false]);
  });
});
