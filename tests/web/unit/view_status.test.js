// The status line's words from the end of the console report: the last
// whole frame's step, projection vector and hyper-meridian.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/view_status.js')} */
const { lastFrame, statusWords } = await pageModule('view_status.js');

const FRAME = (/** @type {number} */ step, /** @type {number} */ meridian, axes = true) =>
  '           Start Draw           \n' +
  (axes
    ? 'Projection Vector (x,y,z,q) (0.5 , 0.3 , 0.2 , 1.5)\n' +
      'Q 3D Projection (x,y,z) (-1 , -0.6 , -0.4)\n' +
      'Eye (x,y,z)  -1.6    5     2\n' +
      `GLOBAL STEP ${step}\n`
    : '') +
  `Gipermeridian #${meridian} of 15\n` +
  '-----------End Draw-----------\n' +
  '==============================\n';

describe('the status of the last frame', () => {
  test('the last whole frame, not one being written', () => {
    const text = FRAME(1, 2) + FRAME(-3, 4) + '           Start Draw           \nProjection';
    assert.equal(
      statusWords(lastFrame(text)),
      'The view: global step -3, projection vector (0.5, 0.3, 0.2, 1.5), hyper-meridian 4 of 15.',
    );
  });

  test('with the axes off, the meridian alone', () => {
    assert.equal(
      statusWords(lastFrame(FRAME(0, 1, false))),
      'The view: hyper-meridian 1 of 15; with the axes off (c) the viewer reports neither the step nor the projection vector.',
    );
  });

  test('no frame yet', () => {
    assert.equal(lastFrame('Number Affine  3\n'), null);
    assert.equal(lastFrame(FRAME(0, 1).slice(200)), null);
  });
});
