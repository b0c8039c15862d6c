// An apply that waits for the input to rest: each edit puts it off again,
// it runs once, and a cancel drops it.
import assert from 'node:assert/strict';
import { describe, mock, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/pending_apply.js')} */
const { PendingApply } = await pageModule('pending_apply.js');

describe('the pending apply', () => {
  test('applies once the input has rested, the last edit\'s apply only', (t) => {
    mock.timers.enable({ apis: ['setTimeout'] });
    t.after(() => mock.timers.reset());
    const pending = new PendingApply(250);
    /** @type {string[]} */
    const applied = [];
    pending.schedule(() => applied.push('a'));
    mock.timers.tick(200);
    pending.schedule(() => applied.push('b'));
    mock.timers.tick(200);
    assert.deepEqual([applied, pending.waiting], [[], true]);
    mock.timers.tick(50);
    assert.deepEqual([applied, pending.waiting], [['b'], false]);
    mock.timers.tick(1000);
    assert.deepEqual(applied, ['b']);
  });

  test('a cancel drops what waits', (t) => {
    mock.timers.enable({ apis: ['setTimeout'] });
    t.after(() => mock.timers.reset());
    const pending = new PendingApply(250);
    let applied = 0;
    pending.schedule(() => ++applied);
    pending.cancel();
    assert.equal(pending.waiting, false);
    mock.timers.tick(1000);
    assert.equal(applied, 0);
  });
});
