// A whole lesson in a link's fragment: the text back byte for byte, and a
// fragment that is none said as such.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/lesson_link.js')} */
const { isLessonFragment, lessonFragment, lessonFragmentStep, readLessonFragment } =
  await pageModule('lesson_link.js');

describe('a lesson in a link', () => {
  test('gives its text back', async () => {
    const source = '# T\u00e9\n\n## S\nexample: tovTrans1A.txt\nkeys: >>\n\nWords <b> & *more*.\n';
    const fragment = await lessonFragment(source);
    assert.ok(isLessonFragment(fragment));
    assert.match(fragment, /^#lesson=[A-Za-z0-9_-]+$/);
    assert.equal(await readLessonFragment(fragment), source);
  });

  test('keeps a step after the lesson, which a bad one leaves at the first', async () => {
    const source = '# T\n\n## A\nexample: tovTrans1A.txt\n\n## B\nexample: rotation_xq.txt\n';
    const first = await lessonFragment(source);
    const second = await lessonFragment(source, 1);
    assert.equal(second, `${first}&step=2`);
    assert.equal(await readLessonFragment(second), source);
    assert.equal(lessonFragmentStep(second), 1);
    for (const hash of [first, `${first}&step=0`, `${first}&step=x`, `${first}&step=01`]) {
      assert.equal(lessonFragmentStep(hash), 0, hash);
    }
  });

  test('a fragment of no lesson is refused with why', async () => {
    await assert.rejects(readLessonFragment('#lesson=%%%'), /not base64url/);
    await assert.rejects(readLessonFragment('#lesson=AAAA'), /does not unpack|no UTF-8/);
    assert.equal(isLessonFragment('#view=abc'), false);
  });
});
