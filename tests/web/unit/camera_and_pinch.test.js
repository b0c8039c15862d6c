// The page's camera keys and buttons as the drags they stand for, and a
// pinch as the zoom percentages that follow the fingers' ratio under the
// viewer's rule (each movement of P multiplies the eye's distance by
// 1 - P / 100).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/camera_controls.js')} */
const { cameraMoveOfKey, kCameraMoves } = await pageModule('camera_controls.js');
/** @type {typeof import('../../../src/web/page/pinch_zoom.js')} */
const { PinchZoom } = await pageModule('pinch_zoom.js');

const key = (/** @type {string} */ name, modifiers = {}) => ({
  key: name,
  shiftKey: false,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  ...modifiers,
});

describe('a key on the view is a camera move', () => {
  /** @type {[ReturnType<typeof key>, object][]} */
  const cases = [
    [key('ArrowLeft'), { orbit: [-20, 0] }],
    [key('ArrowRight'), { orbit: [20, 0] }],
    [key('ArrowUp'), { orbit: [0, -20] }],
    [key('ArrowDown'), { orbit: [0, 20] }],
    [key('ArrowLeft', { shiftKey: true }), { pan: [-10, 0] }],
    [key('ArrowRight', { shiftKey: true }), { pan: [10, 0] }],
    [key('ArrowUp', { shiftKey: true }), { pan: [0, -10] }],
    [key('ArrowDown', { shiftKey: true }), { pan: [0, 10] }],
    [key('PageUp'), { zoom: 10 }],
    [key('PageDown'), { zoom: -10 }],
    [key('PageUp', { shiftKey: true }), { zoom: 10 }],
  ];
  for (const [event, drag] of cases) {
    test(`${event.shiftKey ? 'Shift+' : ''}${event.key}`, () => {
      assert.deepEqual(kCameraMoves[cameraMoveOfKey(event)], drag);
    });
  }

  test("the viewer's keys and the browser's shortcuts are not", () => {
    for (const event of [
      key('r'),
      key('>'),
      key('Home'),
      key('ArrowLeft', { ctrlKey: true }),
      key('ArrowLeft', { altKey: true }),
      key('PageDown', { metaKey: true }),
    ]) {
      assert.equal(cameraMoveOfKey(event), null, JSON.stringify(event));
    }
  });
});

// The eye's distance factor of the percentages sent.
const factorOf = (/** @type {number[]} */ percents) => percents.reduce((f, p) => f * (1 - p / 100), 1);

describe('a pinch zooms by the ratio of the fingers', () => {
  test('spreading 100 to 150 in one move is one movement of 33 percent', () => {
    const pinch = new PinchZoom(100);
    assert.equal(pinch.next(150), 33);
    assert.equal(pinch.next(150), 0);
  });

  test('pinching 150 to 100 moves the eye 1.5 times farther', () => {
    assert.equal(new PinchZoom(150).next(100), -50);
  });

  test('many small moves end at the same ratio, and back at the start', () => {
    const pinch = new PinchZoom(100);
    const sent = [];
    for (let d = 101; d <= 150; ++d) sent.push(pinch.next(d));
    // Within half a percent of the last factor: the whole percentages' grid.
    assert.ok(Math.abs(factorOf(sent) - 100 / 150) <= 0.005 * factorOf(sent), String(sent));
    for (let d = 149; d >= 100; --d) sent.push(pinch.next(d));
    assert.ok(Math.abs(factorOf(sent) - 1) <= 0.005, String(sent));
  });

  test('no movement for fingers that have not moved, none beyond the target', () => {
    const pinch = new PinchZoom(80);
    assert.equal(pinch.next(80), 0);
    assert.equal(pinch.next(0), 0);
    assert.equal(pinch.next(80000), 99);
  });
});
