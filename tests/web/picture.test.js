// The canvas against quadrivue-render's picture of the same state. WebGL
// draws every line one pixel wide and rasterises differently, so the check
// is geometric: for each colour of the scene, nearly all pixels of either
// picture lie within two pixels of the other's.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { example } from './lib/collections.js';
import { PHONE } from './lib/page.js';
import { agreement, reduce } from './lib/picture.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

const RADIUS = 2;
const NEARLY_ALL = 0.99;
// Below this many pixels in the desktop's picture a colour is not judged.
const FEW = 30;

const served = servedPage();

/** @type {{ name: string, collection: import('./lib/collections.js').Collection, events: ViewerEvent[] }[]} */
const STATES = [
  { name: 'the start', collection: example('tovTrans1A.txt'), events: [] },
  {
    // The grid on, the step and the vector moved.
    name: 'after a key script',
    collection: example('tovTrans1A.txt'),
    events: [{ keys: 'X>>rq' }],
  },
  {
    name: 'the coordinate rays on',
    collection: example('tovTrans1A.txt'),
    events: [{ keys: 'bBbqw' }],
  },
  {
    name: 'the meridian off, the grid on',
    collection: example('stepped_rotation.txt'),
    events: [{ keys: 'xVvV' }],
  },
  {
    name: 'after drags',
    collection: example('rotation_xq.txt'),
    events: [{ orbit: [60, -40] }, { zoom: 30 }, { pan: [-25, 12] }],
  },
];

// The canvas as the page shows it, at 800 x 600; on a phone its denser
// drawing buffer, reduced to that.
/** @param {(typeof STATES)[number]} state @param {import('puppeteer-core').Viewport} [viewport] */
async function canvasAfter(state, viewport) {
  const query = `?collection=${encodeURIComponent(state.collection.query)}`;
  const page = await served.open(query, { viewport });
  try {
    await page.waitFor(1, 1);
    await page.play(state.events);
    const png = viewport ? reduce(await page.bufferPng(), 800, 600) : await page.canvasPng();
    assert.deepEqual(page.errors, []);
    return png;
  } finally {
    await page.close();
  }
}

/** @param {ReturnType<typeof agreement>} result */
function judge(result) {
  /** @type {string[]} */
  const faults = [];
  for (const [colour, r] of Object.entries(result)) {
    if (r.expectedClear < FEW) continue;
    if (r.expectedNearActual < NEARLY_ALL || r.actualNearExpected < NEARLY_ALL) {
      faults.push(`${colour}: ${JSON.stringify(r)}`);
    }
  }
  return faults;
}

describe('the canvas agrees with the desktop picture', () => {
  const pictures = new Map();

  for (const state of STATES) {
    test(state.name, async () => {
      const [expected, canvas] = await Promise.all([
        render(state.collection.bytes(), state.events),
        canvasAfter(state),
      ]);
      pictures.set(state.name, { expected: expected.png, canvas });
      const result = agreement(expected.png, canvas, RADIUS);
      assert.ok(result.dark.expected >= FEW, 'the desktop picture shows lines');
      assert.deepEqual(judge(result), []);
    });
  }

  // A phone's view, at three device pixels a CSS pixel, shows the same.
  for (const state of STATES.slice(0, 2)) {
    test(`${state.name}, on a 390 x 844 phone`, async () => {
      const [expected, canvas] = await Promise.all([
        render(state.collection.bytes(), state.events),
        canvasAfter(state, PHONE),
      ]);
      const result = agreement(expected.png, canvas, RADIUS);
      assert.ok(result.dark.expected >= FEW, 'the desktop picture shows lines');
      assert.deepEqual(judge(result), []);
    });
  }

  // The tolerance still tells states apart: each canvas fails against the
  // desktop picture of every other state.
  test('a picture of another state does not agree', () => {
    assert.equal(pictures.size, STATES.length, 'every state was drawn');
    for (const [name, { canvas }] of pictures) {
      for (const [other, { expected }] of pictures) {
        if (other === name) continue;
        const faults = judge(agreement(expected, canvas, RADIUS));
        assert.notDeepEqual(faults, [], `${name} against ${other}`);
      }
    }
  });
});
