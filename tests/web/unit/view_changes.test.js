// What the camera and the switches did between two rests, as one sentence.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/view_changes.js')} */
const { ViewChanges } = await pageModule('view_changes.js');
/** @typedef {import('../../../src/web/page/view_changes.js').ViewChanges} Changes */

const LEFT = 0;
const MIDDLE = 1;
const RIGHT = 2;

/**
 * A drag from (400, 300) by (dx, dy), in `steps` motions.
 * @param {Changes} changes
 * @param {number} button @param {number} dx @param {number} dy @param {number} [steps]
 */
function drag(changes, button, dx, dy, steps = 1) {
  changes.buttonEvent(button, 400, 300);
  for (let k = 1; k <= steps; ++k) {
    changes.motion(400 + Math.round((dx * k) / steps), 300 + Math.round((dy * k) / steps));
  }
  changes.buttonEvent(button, 400 + dx, 300 + dy);
}

/** @param {string} keys */
const codes = (keys) => [...keys].map((k) => k.charCodeAt(0));

/** A view past its start's first rest. */
function rested() {
  const changes = new ViewChanges();
  assert.equal(changes.rest(), '');
  return changes;
}

describe('between two rests', () => {
  /** @type {[string, (changes: Changes) => void, string][]} */
  const CASES = [
    ['an orbit of a hundred motions', (c) => drag(c, LEFT, 100, -40, 100), 'The view turned.'],
    ['a pan', (c) => drag(c, MIDDLE, 30, 0), 'The view moved.'],
    // The viewer pans by whole 10-pixel parts of one motion.
    ['a pan of motions under 10 pixels', (c) => drag(c, MIDDLE, 90, 0, 10), ''],
    ['a zoom up', (c) => drag(c, RIGHT, 0, -20), 'The view zoomed in.'],
    ['a zoom down', (c) => drag(c, RIGHT, 0, 20), 'The view zoomed out.'],
    ['a zoom there and back', (c) => { drag(c, RIGHT, 0, 20); drag(c, RIGHT, 0, -20); }, ''],
    ['a press without motion', (c) => drag(c, LEFT, 0, 0, 0), ''],
    [
      'orbit, pan and zoom',
      (c) => { drag(c, LEFT, 5, 0); drag(c, MIDDLE, 0, 10); drag(c, RIGHT, 0, -10); },
      'The view turned, moved and zoomed in.',
    ],
    ['v', (c) => codes('v').forEach((k) => c.key(k)), 'The meridian is hidden.'],
    ['X, either case', (c) => codes('X').forEach((k) => c.key(k)), 'The grid is on.'],
    ['v twice', (c) => codes('vV').forEach((k) => c.key(k)), ''],
    [
      'every switch, and a turn',
      (c) => { codes('vcxb').forEach((k) => c.key(k)); drag(c, LEFT, 1, 0); },
      'The view turned. The meridian is hidden. The axes and the q axis are hidden. ' +
        'The grid is on. The rays are on.',
    ],
    ['keys that switch nothing', (c) => codes('qr>o').forEach((k) => c.key(k)), ''],
  ];
  for (const [name, act, words] of CASES) {
    test(`${name}: "${words}"`, () => {
      const changes = rested();
      act(changes);
      assert.equal(changes.rest(), words);
      // Said once: the next rest has nothing new.
      assert.equal(changes.rest(), '');
    });
  }

  test('a switch is told against the last rest: x, rest, x says it went off', () => {
    const changes = rested();
    changes.key('x'.charCodeAt(0));
    assert.equal(changes.rest(), 'The grid is on.');
    changes.key('x'.charCodeAt(0));
    assert.equal(changes.rest(), 'The grid is off.');
  });

  test("a start: its script's drags unsaid, the switches against the last rest", () => {
    const changes = rested();
    changes.key('x'.charCodeAt(0));
    changes.rest();
    // Apply: a fresh start plays the same keys and drags again.
    changes.started();
    changes.key('x'.charCodeAt(0));
    drag(changes, LEFT, 50, 0);
    assert.equal(changes.rest(), '');
    // A new collection: the switches as the viewer starts.
    changes.started();
    assert.equal(changes.rest(), 'The grid is off.');
    drag(changes, LEFT, 50, 0);
    assert.equal(changes.rest(), 'The view turned.');
  });
});
