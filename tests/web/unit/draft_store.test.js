// The draft kept across a reload: back only over the text it was typed on,
// never where storage throws or is full, and gone once dropped.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/draft_store.js')} */
const { DraftStore, fingerprint } = await pageModule('draft_store.js');

// A storage of the Storage interface's three calls, or one that refuses.
/** @param {{ refuse?: boolean, limit?: number }} [how] */
function storage({ refuse = false, limit = Infinity } = {}) {
  const items = new Map();
  return {
    items,
    getItem(/** @type {string} */ key) {
      if (refuse) throw new Error('SecurityError');
      return items.get(key) ?? null;
    },
    setItem(/** @type {string} */ key, /** @type {string} */ value) {
      if (refuse) throw new Error('SecurityError');
      if (value.length > limit) throw new Error('QuotaExceededError');
      items.set(key, value);
    },
    removeItem(/** @type {string} */ key) {
      if (refuse) throw new Error('SecurityError');
      items.delete(key);
    },
  };
}

describe('the draft store', () => {
  test('a draft comes back over its own text only', () => {
    const store = new DraftStore(storage());
    store.keep('2 0 0 1\n0\n', '2 0 0 1\n1\n3 45 0 0 1 0 0 0\n');
    /** @type {[string, string, string | null][]} */
    const cases = [
      ['the text it was typed on', '2 0 0 1\n0\n', '2 0 0 1\n1\n3 45 0 0 1 0 0 0\n'],
      ['another text', '2 0 0 1\n1\n', null],
      ['the same length, other characters', '2 0 0 2\n0\n', null],
    ];
    for (const [name, base, draft] of cases) assert.equal(store.draftOver(base), draft, name);
    store.drop();
    assert.equal(store.draftOver('2 0 0 1\n0\n'), null, 'dropped');
  });

  test('a draft that is its text again, or an entry not of the store, is no draft', () => {
    const kept = storage();
    const store = new DraftStore(kept);
    store.keep('a', 'a');
    assert.equal(store.draftOver('a'), null);
    kept.items.set('quadrivue.draft', '{not JSON');
    assert.equal(store.draftOver('a'), null);
  });

  test('without storage, refused or full, nothing is kept and nothing throws', () => {
    for (const store of [new DraftStore(null), new DraftStore(storage({ refuse: true }))]) {
      store.keep('a', 'b');
      assert.equal(store.draftOver('a'), null);
      store.drop();
    }
    const full = storage({ limit: 40 });
    const store = new DraftStore(full);
    store.keep('a', 'short');
    store.keep('a', 'x'.repeat(100));
    assert.equal(store.draftOver('a'), null, 'the older draft is not left to come back');
  });

  test('the fingerprint tells texts apart by more than their length', () => {
    assert.equal(fingerprint('abc'), fingerprint('abc'));
    assert.notEqual(fingerprint('abc'), fingerprint('abd'));
    assert.notEqual(fingerprint(''), fingerprint('\n'));
    assert.match(fingerprint('x'.repeat(1e6)), /^1000000:[0-9a-z]+$/);
  });
});
