// The page's console pane against quadrivue-render: for each session (a
// collection and a script of keys and drags) the pane's text is byte for
// byte the report the desktop writes for the same file and the same events,
// and the diagnostics pane holds what the desktop writes to standard error.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { example, fixture } from './lib/collections.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

const served = servedPage();
const { own } = served;
const tovTrans = example('tovTrans1A.txt');

// Every key of the viewer's table in both cases (both characters of each
// punctuation pair), and keys without an action.
const EVERY_KEY = 'qQaAwWsSeEdDrRfFoOlL>.<,vVbBcCxXcz1 ';

/**
 * Each: the collection, the events played, and the drags the camera refuses
 * at its bound (by index), if any.
 * @type {{ name: string, collection: import('./lib/collections.js').Collection,
 *   events: ViewerEvent[], refused?: number[] }[]}
 */
const SESSIONS = [
  { name: 'the default example at start', collection: tovTrans, events: [] },
  {
    name: 'every key of the table, upper and lower case',
    collection: tovTrans,
    events: [{ keys: EVERY_KEY }],
  },
  { name: 'the shifted step keys alone', collection: tovTrans, events: [{ keys: '>>><' }] },
  { name: 'Escape has no action', collection: tovTrans, events: [{ keys: '\x1br\x1b' }] },
  {
    name: 'meridian index below zero, axes off and on',
    collection: example('stepped_rotation.txt'),
    events: [{ keys: 'lllcoC' }],
  },
  {
    name: 'q reaches exactly 0 from 0.1, and comes back',
    collection: own.add('q_tenth.txt', '0 0 0 0.1\n0\n'),
    events: [{ keys: 'frf' }],
  },
  {
    name: 'q = 0 in the file',
    collection: own.add('q_zero.txt', '1 0 0 0\n0\n'),
    events: [{ keys: 'e' }],
  },
  {
    name: 'ten steps down from q = 1 stop short of 0',
    collection: fixture('example.txt'),
    events: [{ keys: 'ffffffffff' }],
  },
  {
    name: 'a well-formed type-7 record among known ones',
    collection: own.add('type7.txt', '1 1 0 1\n3\n7\n3 30 1 0 0 0 0 0\n6 15 0 0 1 0 0 0\n'),
    events: [{ keys: '>>' }],
  },
  { name: 'unknown codes', collection: fixture('unknown_codes.txt'), events: [{ keys: 'r' }] },
  { name: 'a letter inside a record', collection: fixture('letter_in_record.txt'), events: [] },
  { name: 'a letter for the count', collection: fixture('letter_in_count.txt'), events: [] },
  { name: 'an empty file', collection: fixture('empty.txt'), events: [] },
  { name: 'a file that ends in the vector', collection: fixture('ends_in_vector.txt'), events: [] },
  {
    name: 'a file that ends in the multipliers',
    collection: fixture('ends_in_multipliers.txt'),
    events: [{ keys: '>' }],
  },
  {
    name: 'numbers beyond the float range',
    collection: fixture('beyond_float_range.txt'),
    events: [],
  },
  { name: 'octal and hex codes', collection: fixture('octal_and_hex_codes.txt'), events: [] },
  { name: 'a negative count', collection: fixture('negative_count.txt'), events: [] },
  { name: 'CRLF line ends', collection: fixture('example_crlf.txt'), events: [] },
  {
    name: 'more than 90 records',
    collection: fixture('hundred_records.txt'),
    events: [{ keys: '.' }],
  },
  {
    name: 'orbit, with the pitch clamped, and pan in whole tens only',
    collection: example('rotation_xq.txt'),
    events: [
      { orbit: [40, -30] },
      { orbit: [0, -400] },
      { pan: [9, -9] },
      { pan: [-25, 10] },
      { pan: [30, 19] },
    ],
  },
  {
    name: 'zoom at the near bound',
    collection: tovTrans,
    events: [{ zoom: 83 }, { zoom: 82 }, { zoom: 1 }, { zoom: 1 }],
    refused: [0, 3],
  },
  {
    name: 'zoom at the far bound',
    collection: example('stepped_scale.txt'),
    events: [
      { zoom: -250 },
      { zoom: -250 },
      { zoom: -250 },
      { zoom: -129 },
      { zoom: -128 },
      { zoom: -1 },
    ],
    refused: [3, 5],
  },
  {
    // The pointer leaves the view to the right and below while held.
    name: 'drags that end outside the view',
    collection: tovTrans,
    events: [{ orbit: [450, 20] }, { pan: [-30, 340] }, { zoom: -320 }],
  },
  {
    name: 'keys and drags mixed',
    collection: example('rotation_zq.txt'),
    events: [
      { keys: 'rr>' },
      { orbit: [-60, 20] },
      { keys: 'x' },
      { zoom: 20 },
      { pan: [-40, 0] },
      { keys: 'Cqo' },
    ],
  },
];

const START_LINE = '           Start Draw           ';

/** @param {string} report */
function frameCount(report) {
  return report.split('\n').filter((/** @type {string} */ line) => line === START_LINE).length;
}

/** @param {string} report */
function eyeLines(report) {
  return report.split('\n').filter((/** @type {string} */ line) => line.startsWith('Eye (x,y,z)'));
}

/** @param {import('./lib/collections.js').Collection} collection */
function collectionQuery(collection) {
  return `?collection=${encodeURIComponent(collection.query)}`;
}

describe('the console pane equals the desktop report', () => {
  for (const session of SESSIONS) {
    test(session.name, async () => {
      const [expected, page] = await Promise.all([
        render(session.collection.bytes(), session.events),
        served.open(collectionQuery(session.collection)),
      ]);
      try {
        if (session.refused) {
          // The session does reach the bound: the eye stays where it was.
          const eyes = eyeLines(expected.stdout);
          for (const i of session.refused)
            assert.equal(eyes[i + 1], eyes[i], `drag ${i} is refused`);
          assert.notEqual(eyes[session.refused[0] + 2], eyes[session.refused[0] + 1]);
          // The renderer says of each that it changes nothing.
          assert.equal(expected.notes.match(/changes nothing/g)?.length, session.refused.length);
        }
        await page.waitFor(1, 1);
        await page.play(session.events);
        assert.equal(await page.console(), expected.stdout);
        assert.equal(await page.text('#diagnostics'), expected.stderr);
        assert.deepEqual(await page.state(), { starts: 1, frames: frameCount(expected.stdout) });
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

describe("keys given in the URL act as the renderer's --keys", () => {
  // A URL carries printable keys; Escape is left to the keyboard.
  const keyed = SESSIONS.filter(
    (s) => s.events.length === 1 && 'keys' in s.events[0] && /^[ -~]+$/.test(s.events[0].keys),
  );
  for (const session of keyed) {
    test(session.name, async () => {
      const [first] = session.events;
      const keys = 'keys' in first ? first.keys : '';
      const query = `${collectionQuery(session.collection)}&keys=${encodeURIComponent(keys)}`;
      const [expected, page] = await Promise.all([
        render(session.collection.bytes(), session.events),
        served.open(query),
      ]);
      try {
        await page.waitFor(1, 1 + keys.length);
        assert.equal(await page.console(), expected.stdout);
        assert.equal(await page.text('#message'), '');
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

describe('a long session', () => {
  test('the pane keeps the newest 10,000 whole lines', async () => {
    // 1300 frames of eight lines each and the echo: a little over the bound.
    const keys = 'rf'.repeat(650);
    const query = `${collectionQuery(tovTrans)}&keys=${keys}`;
    const [expected, page] = await Promise.all([
      render(tovTrans.bytes(), [{ keys }]),
      served.open(query),
    ]);
    try {
      await page.waitFor(1, 1 + keys.length);
      const lines = expected.stdout.split('\n').slice(0, -1);
      assert.ok(lines.length > 10000, `${lines.length} lines`);
      const newest = lines.slice(-10000).join('\n') + '\n';
      assert.equal(await page.console(), newest);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
});
