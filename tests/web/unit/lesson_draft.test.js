// A drafted lesson: the file written for it reads back to the same views,
// and a view that a lesson file cannot hold is refused with why.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/lesson_draft.js')} */
const { draftStep, lessonSource } = await pageModule('lesson_draft.js');
/** @type {typeof import('../../../src/web/page/lesson_file.js')} */
const { readLesson } = await pageModule('lesson_file.js');

const EXAMPLES = ['rotation_xq.txt', 'tovTrans1A.txt'];
const encode = (/** @type {string} */ text) => new TextEncoder().encode(text);

describe('a draft', () => {
  test('reads back as the views it was made of', () => {
    /** @type {import('../../../src/web/page/viewer_events.js').ViewerEvent[]} */
    const events = [{ keys: 'rr>' }, { orbit: [40, -30] }, { pan: [-25, 10] }, { zoom: -15 }, { keys: 'o' }];
    const first = draftStep({ name: 'rotation_xq.txt', bytes: encode('x') }, events, EXAMPLES);
    const second = draftStep({ name: '', bytes: encode('2 0 0 1\n1\n3 30 1 0 0 0 0 0') }, [], EXAMPLES);
    assert.ok(typeof first !== 'string' && typeof second !== 'string');
    const lesson = readLesson(lessonSource('A lesson', [first, second]));
    assert.equal(lesson.title, 'A lesson');
    assert.deepEqual(
      lesson.steps.map((step) => [step.title, step.collection, step.events]),
      [
        ['Step 1: rotation_xq.txt', { example: 'rotation_xq.txt' }, events],
        ['Step 2', { text: '2 0 0 1\n1\n3 30 1 0 0 0 0 0\n' }, []],
      ],
    );
  });

  /** @type {[string, { name: string, bytes: Uint8Array }, import('../../../src/web/page/viewer_events.js').ViewerEvent[], RegExp][]} */
  const refused = [
    ['a key no lesson can hold', { name: 'tovTrans1A.txt', bytes: encode('') }, [{ keys: 'r\x1b' }], /U\+001B/],
    ['keys that end in a space', { name: 'tovTrans1A.txt', bytes: encode('') }, [{ keys: 'r ' }], /space/],
    ['a file of no UTF-8', { name: '', bytes: new Uint8Array([0x32, 0xff]) }, [], /not UTF-8/],
    ['a collection with a fence line', { name: '', bytes: encode('2 0 0 1\n```\n') }, [], /```/],
  ];
  for (const [name, view, events, message] of refused) {
    test(`refuses ${name}`, () => {
      const step = draftStep(view, events, EXAMPLES);
      assert.equal(typeof step, 'string');
      assert.match(String(step), message);
    });
  }
});
