// The reader's diagnostics placed in the text: each at its line's words
// (blanks at either end left out), a blank line or one past the end at the
// point where it starts, line 0 nowhere; and the sentence said after an
// apply the reader found fault with.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/collection_diagnostics.js')} */
const { failureSummary, placedDiagnostics } = await pageModule('collection_diagnostics.js');

describe('the diagnostics in the text', () => {
  test('each at the words of its line', () => {
    const text = '2 0 0 1\n1\n  3 x 0  \n\nlast';
    /** @type {[string, number, string | null][]} */
    const cases = [
      ['the first line', 1, '2 0 0 1'],
      ['blanks at either end left out', 3, '3 x 0'],
      ['a blank line: its start', 4, ''],
      ['the last line, with no line end', 5, 'last'],
      ['past the end: the last line', 9, 'last'],
    ];
    for (const [name, line, words] of cases) {
      const [placed] = placedDiagnostics([{ line, text: 'm' }], text);
      assert.equal(text.slice(placed.from, placed.to), words, name);
      assert.equal(placed.message, 'm', name);
    }
    const [blank] = placedDiagnostics([{ line: 4, text: 'm' }], text);
    assert.deepEqual([blank.line, blank.from], [4, text.indexOf('\n\n') + 1]);
  });

  test('a diagnostic of no line has no place', () => {
    const placed = placedDiagnostics(
      [
        { line: 0, text: 'cannot be read' },
        { line: 2, text: 'two' },
      ],
      'a\nb\n',
    );
    assert.deepEqual(placed, [{ line: 2, from: 2, to: 3, message: 'two' }]);
  });

  test('after an apply: nothing for none, the one, or how many and the first', () => {
    assert.equal(failureSummary([]), '');
    assert.equal(
      failureSummary([{ line: 3, text: 'f.txt: line 3: no number' }]),
      'Applied, but the reader found a problem in the text: f.txt: line 3: no number',
    );
    assert.equal(
      failureSummary([
        { line: 3, text: 'f.txt: line 3: no number' },
        { line: 0, text: 'f.txt: later' },
      ]),
      'Applied, but the reader found 2 problems in the text; the first, at line 3: f.txt: line 3: no number',
    );
    assert.equal(
      failureSummary([
        { line: 0, text: 'f.txt: first' },
        { line: 5, text: 'f.txt: line 5: second' },
      ]),
      'Applied, but the reader found 2 problems in the text; the first: f.txt: first',
    );
  });
});
