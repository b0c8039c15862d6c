// The link's packing: a view goes into a fragment and comes back the same,
// packed as deflate-raw so that anything that inflates reads it; a fragment
// that is no view is refused with the sentence the page shows.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/view_link.js')} */
const { eventFrames, isViewFragment, readViewFragment, viewFragment } =
  await pageModule('view_link.js');

const pack = (/** @type {string | Buffer} */ json) => '#view=' + zlib.deflateRawSync(json).toString('base64url');

const latin1 = (/** @type {string} */ text) => new Uint8Array(Buffer.from(text, 'latin1'));
const utf8 = (/** @type {string} */ text) => new Uint8Array(Buffer.from(text, 'utf8'));

describe('a view in a fragment', () => {
  // Each view, and what the fragment holds of it as JSON: a UTF-8 file its
  // text, any other its bytes, one character a byte.
  /** @type {[import('../../../src/web/page/view_link.js').View, object][]} */
  const views = [
    [
      { example: 'rotation_xq.txt', events: [{ keys: 'rr>' }, { orbit: [40, -30] }] },
      { example: 'rotation_xq.txt', events: [{ keys: 'rr>' }, { orbit: [40, -30] }] },
    ],
    [
      { bytes: utf8('2 0 0 1\r\n0\n\u00e9'), events: [{ pan: [-1000000, 1000000] }, { zoom: -7 }] },
      { text: '2 0 0 1\r\n0\n\u00e9', events: [{ pan: [-1000000, 1000000] }, { zoom: -7 }] },
    ],
    [{ bytes: utf8('\ufeff0\n'), events: [] }, { text: '\ufeff0\n', events: [] }],
    [
      { bytes: latin1('2 0 0 1\r\n0\ncaf\xe9\r'), events: [{ keys: 'r' }] },
      { bytes: '2 0 0 1\r\n0\ncaf\xe9\r', events: [{ keys: 'r' }] },
    ],
    [
      { bytes: Uint8Array.from({ length: 256 }, (_, b) => b), events: [] },
      { bytes: String.fromCharCode(...Array.from({ length: 256 }, (_, b) => b)), events: [] },
    ],
    [{ bytes: new Uint8Array(), events: [] }, { text: '', events: [] }],
  ];
  for (const [view, json] of views) {
    test(`comes back the same: ${JSON.stringify(json).slice(0, 40)}`, async () => {
      const fragment = await viewFragment(view);
      assert.ok(isViewFragment(fragment));
      assert.match(fragment, /^#view=[A-Za-z0-9_-]+$/);
      assert.deepEqual(await readViewFragment(fragment), view);
      const packed = Buffer.from(fragment.slice('#view='.length), 'base64url');
      assert.deepEqual(JSON.parse(zlib.inflateRawSync(packed).toString('utf8')), json);
    });
  }

  test('a link made before links held bytes opens as it did: its text as UTF-8', async () => {
    const view = await readViewFragment(pack('{"text":"2 0 0 1\\r\\n0\\ncaf\u00e9","events":[]}'));
    assert.deepEqual(view, { bytes: utf8('2 0 0 1\r\n0\ncaf\u00e9'), events: [] });
  });

  test('keeps only what a view holds', async () => {
    // More than a view: what the page never makes, but a link may hold.
    const view = /** @type {import('../../../src/web/page/view_link.js').View} */ (
      /** @type {unknown} */ ({ example: 'a.txt', bytes: utf8('x'), events: [], extra: 1 })
    );
    const fragment = await viewFragment(view);
    assert.deepEqual(await readViewFragment(fragment), { example: 'a.txt', events: [] });
  });

  const refused = [
    ['#view=a+b', 'it is not base64url'],
    ['#view=abcde', 'it is not base64url'],
    ['#view=' + Buffer.from('no deflate').toString('base64url'), 'it does not unpack'],
    [pack('not json'), 'it holds no view'],
    [pack(Buffer.from([0x7b, 0xff, 0x7d])), 'it holds no view'],
    [pack('{"events":[]}'), 'it names no collection'],
    [pack('{"example":"a","text":"b","events":[]}'), 'it names no collection'],
    [pack('{"text":"a","bytes":"b","events":[]}'), 'it names no collection'],
    [pack('{"bytes":[48],"events":[]}'), 'it names no collection'],
    [pack('{"bytes":"0\\u0100","events":[]}'), "its collection's bytes are not bytes"],
    [pack('{"example":"a"}'), 'its events are not keys and drags'],
    [pack('{"example":"a","events":[{"keys":"\\u0000"}]}'), 'its events are not keys and drags'],
    [pack('{"example":"a","events":[{"keys":"\\u0100"}]}'), 'its events are not keys and drags'],
    [pack('{"example":"a","events":[{"orbit":[1]}]}'), 'its events are not keys and drags'],
    [pack('{"example":"a","events":[{"pan":[1.5,0]}]}'), 'its events are not keys and drags'],
    [pack('{"example":"a","events":[{"zoom":1000001}]}'), 'its events are not keys and drags'],
    [pack('{"example":"a","events":[{"zoom":1,"pan":[0,0]}]}'), 'its events are not keys and drags'],
    [pack('{"example":"a","events":[{"spin":1}]}'), 'its events are not keys and drags'],
    [pack(Buffer.alloc(16 * 1024 * 1024 + 1, 0x20)), 'it unpacks to more than 16 MB'],
  ];
  for (const [fragment, message] of refused) {
    test(`refused: ${message} (${fragment.slice(0, 24)})`, async () => {
      await assert.rejects(readViewFragment(fragment), { message });
    });
  }

  test('a drag of 1,000,000 pixels is one, and so is its bound', async () => {
    const edge = pack('{"example":"a","events":[{"zoom":-1000000}]}');
    assert.deepEqual((await readViewFragment(edge)).events, [{ zoom: -1000000 }]);
  });

  test('the frames a script draws: one a key, one a drag', () => {
    assert.equal(eventFrames([]), 0);
    assert.equal(eventFrames([{ keys: 'rr>' }, { orbit: [1, 2] }, { keys: '' }, { zoom: 3 }]), 5);
  });
});
