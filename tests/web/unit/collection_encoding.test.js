// A collection file's bytes through the editor's text and back, byte for
// byte, whatever their encoding and line ends.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/collection_encoding.js')} */
const { decodeCollection, encodeCollection } = await pageModule('collection_encoding.js');
/** @type {typeof import('../../../src/web/page/collection_edits.js')} */
const { shownText } = await pageModule('collection_edits.js');

const latin1 = (/** @type {string} */ text) => Buffer.from(text, 'latin1');
const utf8 = (/** @type {string} */ text) => Buffer.from(text, 'utf8');

const FILES = [
  { name: 'Latin-1 (a byte E9 in a comment)', bytes: latin1('2 0 0 1\n1\n1 2 1 1 1 1 caf\xe9\n'), latin1: true },
  { name: 'UTF-8', bytes: utf8('2 0 0 1\n1\n1 2 1 1 1 1 café ∑\n'), latin1: false },
  { name: 'UTF-8 with a byte-order mark', bytes: utf8('\ufeff2 0 0 1\n0\n'), latin1: false },
  { name: 'Latin-1, its lines ended by CR LF', bytes: latin1('2 0 0 1\r\n0\r\n\xe9\xff\r\n'), latin1: true },
  { name: 'lines ended by CR alone', bytes: latin1('2 0 0 1\r0\r'), latin1: false },
  { name: 'three kinds of line end', bytes: latin1('2 0 0 1\n0\r\n\xe9\r'), latin1: true },
  { name: 'UTF-8 cut inside a character', bytes: utf8('0\n∑').subarray(0, 3), latin1: true },
  { name: 'every byte', bytes: Buffer.from(Array.from({ length: 256 }, (_, b) => b)), latin1: true },
  { name: 'nothing', bytes: Buffer.alloc(0), latin1: false },
];

// The editor's text of a file, as the text area holds it.
/** @param {Uint8Array} bytes */
    function shown(bytes) {
  const { text, encoding } = decodeCollection(bytes);
  return { text: shownText(text), encoding };
}

describe("the editor's text of a file", () => {
  for (const file of FILES) {
    test(`${file.name}: read as ${file.latin1 ? 'Latin-1' : 'UTF-8'}, written back byte for byte`, () => {
      const { text, encoding } = shown(file.bytes);
      assert.equal(encoding.latin1, file.latin1);
      assert.deepEqual(Buffer.from(encodeCollection(text, encoding)), file.bytes);
    });
  }

  test('a Latin-1 file shows its characters as written', () => {
    assert.equal(shown(latin1('caf\xe9 \xb0')).text, 'café °');
  });

  test('a number edited keeps every other byte, the line ends too', () => {
    const { text, encoding } = shown(latin1('2 0 0 1\r\n1\r\n1 2 1 1 1 1 caf\xe9\n'));
    const edited = text.replace('1 2 1', '1 2.5 1');
    assert.deepEqual(
      Buffer.from(encodeCollection(edited, encoding)),
      latin1('2 0 0 1\r\n1\r\n1 2.5 1 1 1 1 caf\xe9\n'),
    );
  });

  test('a line added to a file of CR LF lines ends in CR LF', () => {
    const { text, encoding } = shown(latin1('2 0 0 1\r\n0\r\n\xb0\r\n'));
    assert.deepEqual(
      Buffer.from(encodeCollection(`${text}\xe9\n`, encoding)),
      latin1('2 0 0 1\r\n0\r\n\xb0\r\n\xe9\r\n'),
    );
  });

  test('a character no Latin-1 byte holds, typed into a Latin-1 file, is UTF-8', () => {
    const { text, encoding } = shown(latin1('0\xe9\n'));
    assert.deepEqual(Buffer.from(encodeCollection(`${text}€`, encoding)), latin1('0\xe9\n\xe2\x82\xac'));
  });
});
