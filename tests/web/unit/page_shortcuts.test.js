// The page's own shortcuts: which key presses they are, and that none is a
// key the viewer takes.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/page_shortcuts.js')} */
const { kPageShortcuts, shortcutOf } = await pageModule('page_shortcuts.js');

/** @param {Partial<Parameters<typeof shortcutOf>[0]>} keys */
const press = (keys) => ({
  code: 'KeyP',
  key: 'p',
  altKey: true,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  repeat: false,
  ...keys,
});

describe('the page shortcuts', () => {
  /** @type {[string, ReturnType<typeof press>, boolean, string | null][]} */
  const CASES = [
    ['Alt+P', press({}), false, 'play'],
    ['Alt+R', press({ code: 'KeyR', key: 'r' }), false, 'reset-view'],
    ['Alt+I', press({ code: 'KeyI', key: 'i' }), false, 'save-picture'],
    // By the key's place: a Cyrillic layout's P key.
    ['Alt+P on a Cyrillic layout', press({ key: 'з' }), false, 'play'],
    ['Alt+P in a field', press({}), true, 'play'],
    // Option+P types a character of its own on a Mac: the field's.
    ['Option+P in a field', press({ key: 'π' }), true, null],
    ['Option+P outside a field', press({ key: 'π' }), false, 'play'],
    ['P alone', press({ altKey: false }), false, null],
    ['Ctrl+Alt+P (AltGr)', press({ ctrlKey: true }), false, null],
    ['Alt+Shift+P', press({ shiftKey: true }), false, null],
    ['Alt+Meta+P', press({ metaKey: true }), false, null],
    ['Alt+P held', press({ repeat: true }), false, null],
    ['Alt+S', press({ code: 'KeyS', key: 's' }), false, null],
  ];
  for (const [name, event, typing, button] of CASES) {
    test(`${name}: ${button ?? 'none'}`, () => {
      assert.equal(shortcutOf(event, typing)?.button ?? null, button);
    });
  }

  test('each has Alt, which no key of the viewer carries, and a letter of its own', () => {
    const letters = kPageShortcuts.map((s) => s.keys);
    assert.deepEqual(letters, ['Alt+P', 'Alt+R', 'Alt+I']);
    assert.equal(new Set(kPageShortcuts.map((s) => s.code)).size, kPageShortcuts.length);
    for (const shortcut of kPageShortcuts) {
      assert.equal(shortcut.keys, `Alt+${shortcut.code.slice('Key'.length)}`);
    }
  });
});
