// The focus given back after an apply takes it to the view, where it was in
// the editor and only there; the scroll moved by what the Add button moved.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/editor_focus.js')} */
const { FocusReturn, ScrollAnchor } = await pageModule('editor_focus.js');

/** An element that notes its focus calls, and a document whose focus they move. */
function page() {
  /** @type {{ activeElement: { name: string, focus(options: unknown): void } | null }} */
  const doc = { activeElement: null };
  /** @param {string} name */
  const element = (name) => ({
    name,
    /** @type {unknown[]} */
    calls: [],
    /** @param {unknown} options */
    focus(options) {
      this.calls.push(options);
      doc.activeElement = this;
    },
  });
  const inside = element('slider');
  const outside = element('chooser');
  const view = element('view');
  const editor = { contains: (/** @type {unknown} */ node) => node === inside };
  return { doc, inside, outside, view, editor };
}

// The fake document, for FocusReturn, which reads its activeElement alone.
/** @param {object} doc @returns {Document} */
const fakeDocument = (doc) => /** @type {Document} */ (doc);

describe('the focus given back', () => {
  test('goes back where it was in the editor, when asked to', () => {
    /** @type {[string, 'inside' | 'outside' | null, boolean, string][]} */
    const cases = [
      ['a slider being dragged', 'inside', true, 'slider'],
      ['a button of the editor', 'inside', false, 'view'],
      ['outside the editor', 'outside', true, 'view'],
      ['nowhere', null, true, 'view'],
    ];
    for (const [name, from, keep, to] of cases) {
      const p = page();
      p.doc.activeElement = from === null ? null : p[from];
      const focus = new FocusReturn(p.editor, fakeDocument(p.doc));
      /** @type {boolean[]} */
      const during = [];
      focus.around(keep, () => {
        during.push(focus.refocusing);
        p.view.focus({});
      });
      assert.equal(p.doc.activeElement.name, to, name);
      assert.deepEqual(during, [true], name);
      assert.equal(focus.refocusing, false, name);
      if (to === 'slider') assert.deepEqual(p.inside.calls, [{ preventScroll: true }]);
    }
  });

  test('is no longer being given back when the apply throws', () => {
    const p = page();
    const focus = new FocusReturn(p.editor, fakeDocument(p.doc));
    assert.throws(() =>
      focus.around(true, () => {
        throw new Error('no start');
      }),
    );
    assert.equal(focus.refocusing, false);
  });
});

describe('the scroll anchor', () => {
  test('moves the scroll by what the anchor moved since it was marked, once', () => {
    let top = 500;
    const scroller = { scrollTop: 100 };
    const anchor = new ScrollAnchor({ top: () => top, scroller: () => scroller });
    anchor.settle();
    assert.equal(scroller.scrollTop, 100);
    anchor.mark();
    top = 560;
    anchor.settle();
    assert.equal(scroller.scrollTop, 160);
    top = 600;
    anchor.settle();
    assert.equal(scroller.scrollTop, 160);
    anchor.mark();
    anchor.forget();
    top = 0;
    anchor.settle();
    assert.equal(scroller.scrollTop, 160);
  });
});
