// The paste guard: a paste that would make the text larger than the editor
// shows is taken from the text area, measured in the collection's encoding
// over the selection it replaces; any other paste is the browser's.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/paste_guard.js')} */
const { guardPastes, largePaste } = await pageModule('paste_guard.js');
/** @type {typeof import('../../../src/web/page/collection_encoding.js')} */
const { kUtf8, decodeCollection } = await pageModule('collection_encoding.js');

/** @param {string} value @param {number} [start] @param {number} [end] */
function field(value, start = value.length, end = start) {
  return Object.assign(new EventTarget(), { value, selectionStart: start, selectionEnd: end });
}

const crlf = decodeCollection(new TextEncoder().encode('1\r\n')).encoding;

describe('the paste guard', () => {
  test('measures the text the paste would make, in the collection\'s encoding', () => {
    /** @type {[string, ReturnType<typeof field>, string, import('../../../src/web/page/collection_encoding.js').CollectionEncoding, string | null][]} */
    const cases = [
      ['small enough', field('12345'), 'abcde', kUtf8, null],
      ['one byte over', field('12345'), 'abcdef', kUtf8, '12345abcdef'],
      ['over the selection it replaces', field('12345', 1, 4), 'abcdefgh', kUtf8, null],
      ['at the caret', field('12345', 2), 'abcdefgh', kUtf8, '12abcdefgh345'],
      ['each "\\n" two bytes in CRLF', field(''), '12\n34\n567', crlf, '12\r\n34\r\n567'],
      ['each "\\n" one byte in LF', field(''), '12\n34\n567', kUtf8, null],
      ['UTF-8 of more bytes than characters', field(''), '\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9', kUtf8, '\u00e9'.repeat(6)],
    ];
    for (const [name, at, pasted, encoding, expected] of cases) {
      const bytes = largePaste(at, pasted, encoding, 10);
      const made = bytes === null ? null : new TextDecoder().decode(bytes);
      assert.equal(made, expected, name);
    }
  });

  test('a large paste goes to startLarge in place of the text area, until the guard ends', () => {
    const area = field('1');
    const controller = new AbortController();
    /** @type {string[]} */
    const started = [];
    guardPastes(area, {
      encoding: () => kUtf8,
      maxBytes: 4,
      startLarge: (bytes) => started.push(new TextDecoder().decode(bytes)),
      signal: controller.signal,
    });
    /** @param {string} text */
    const paste = (text) => {
      const event = Object.assign(new Event('paste', { cancelable: true }), {
        clipboardData: { getData: (/** @type {string} */ type) => (type === 'text/plain' ? text : '') },
      });
      area.dispatchEvent(event);
      return event.defaultPrevented;
    };
    assert.equal(paste('23'), false);
    assert.equal(paste('2345'), true);
    assert.deepEqual(started, ['12345']);
    controller.abort();
    assert.equal(paste('2345'), false);
    assert.equal(started.length, 1);
  });
});
