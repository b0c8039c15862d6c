// The editor's text: a collection shown as the text area keeps it (every
// line end "\n"), one too large kept out of it and read-only, Apply and Save
// given the collection as it came while the text is its own, and a line of
// the text selected by its number.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/editor_text.js')} */
const { EditorText } = await pageModule('editor_text.js');

// A text area as far as the editor's text uses one.
function field() {
  return {
    value: '',
    readOnly: false,
    /** @type {[number, number] | null} */
    selection: null,
    focused: false,
    focus() {
      this.focused = true;
    },
    /** @param {number} start @param {number} end */
    setSelectionRange(start, end) {
      this.selection = [start, end];
    },
  };
}

const ascii = (/** @type {string} */ text) => new TextEncoder().encode(text);

describe('the editor text', () => {
  test('a collection is shown with "\\n" line ends and given back as it came', () => {
    const area = field();
    const text = new EditorText(area);
    const bytes = ascii('2 0 0 1\r\n1\r\n1 1 1 1 1 1\r\n');
    text.show(bytes, 'tovTrans1A.txt', 'tovTrans1A.txt');
    assert.equal(area.value, '2 0 0 1\n1\n1 1 1 1 1 1\n');
    assert.equal(area.readOnly, false);
    const same = text.collection();
    assert.equal(same.bytes, bytes);
    assert.equal(same.link, 'tovTrans1A.txt');
  });

  test('an edited text is the collection in its own line ends, with no link', () => {
    const area = field();
    const text = new EditorText(area);
    text.show(ascii('2 0 0 1\r\n0\r\n'), 'a.txt', 'a.txt');
    area.value = '2 0 0 3\n0\n';
    const edited = text.collection();
    assert.equal(new TextDecoder().decode(edited.bytes), '2 0 0 3\r\n0\r\n');
    assert.equal(edited.link, null);
  });

  test('a collection larger than is shown stays out of the text, which is read-only', () => {
    const area = field();
    const text = new EditorText(area, 10);
    const bytes = ascii('2 0 0 1\n1\n1 1 1 1 1 1\n');
    text.show(bytes, null, 'big.txt');
    assert.deepEqual([area.value, area.readOnly, text.tooLarge], ['', true, true]);
    assert.equal(text.text(), '2 0 0 1\n1\n1 1 1 1 1 1\n');
    assert.equal(text.collection().bytes, bytes);
    // The next one, small enough, is shown and may be typed in again.
    text.show(ascii('2 0 0 1\n'), null, 'small.txt');
    assert.deepEqual([area.value, area.readOnly, text.tooLarge], ['2 0 0 1\n', false, false]);
  });

  test('a line is selected by its number, past the end at the end', () => {
    const area = field();
    const text = new EditorText(area);
    area.value = 'ab\ncde\n\nf';
    const cases = [
      [1, [0, 2]],
      [2, [3, 6]],
      [3, [7, 7]],
      [4, [8, 9]],
      [9, [9, 9]],
    ];
    for (const [line, selection] of cases) {
      text.showLine(/** @type {number} */ (line));
      assert.deepEqual(area.selection, selection, `line ${line}`);
    }
    assert.equal(area.focused, true);
  });
});
