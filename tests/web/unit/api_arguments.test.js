// The script API's arguments: keys ASCII but NUL, drags and zooms whole
// numbers within the renderer's bound, and what load() may start, each
// refused with a sentence naming the call and the argument.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/api_arguments.js')} */
const { checkArity, checkKeys, checkLoadSource, checkPixels } = await pageModule('api_arguments.js');
/** @type {typeof import('../../../build-web/page/shared_facts.js')} */
const { kMaxDragPixels } = await pageModule('shared_facts.js');

const EXAMPLES = ['tovTrans1A.txt', 'rotation_xq.txt'];

describe('the calls\' arguments', () => {
  test('keys: any ASCII but NUL, the empty string included', () => {
    const all = Array.from({ length: 127 }, (_, i) => String.fromCharCode(i + 1)).join('');
    assert.equal(checkKeys(all), all);
    assert.equal(checkKeys(''), '');
  });

  /** @type {[unknown, RegExp][]} */
  const badKeys = [
    ['\0', /U\+0000 is no key/],
    ['ab\u00e9', /U\+00E9 is no key of the viewer's: its keys are ASCII/],
    ['\u{1F600}', /U\+1F600 is no key/],
    [62, /keys must be a string, one key a character, not 62/],
    [['>'], /not an array/],
    [null, /not null/],
  ];
  for (const [keys, message] of badKeys) {
    test(`keys refused: ${JSON.stringify(keys)}`, () => {
      assert.throws(() => checkKeys(keys), { name: 'Error', message });
    });
  }

  test('pixels: whole numbers within the renderer\'s bound, either way', () => {
    for (const value of [0, 1, -1, kMaxDragPixels, -kMaxDragPixels]) {
      assert.equal(checkPixels('orbit(dx, dy)', 'dx', value), value);
    }
    assert.ok(Object.is(checkPixels('zoom(percent)', 'percent', -0), 0));
  });

  /** @type {unknown[]} */
  const badPixels = [kMaxDragPixels + 1, -kMaxDragPixels - 1, 1.5, NaN, Infinity, '10', null, true, 10n];
  for (const value of badPixels) {
    test(`pixels refused: ${typeof value === 'bigint' ? '10n' : String(value)}`, () => {
      assert.throws(() => checkPixels('pan(dx, dy)', 'dy', value), {
        message: new RegExp(`^pan\\(dx, dy\\): dy must be a whole number from -${kMaxDragPixels} to ${kMaxDragPixels}, not `),
      });
    });
  }

  test('arity', () => {
    checkArity('view', [], 0);
    assert.throws(() => checkArity('press', [], 1), { message: 'press takes 1 argument, not 0' });
    assert.throws(() => checkArity('orbit', [1], 2), { message: 'orbit takes 2 arguments, not 1' });
  });

  test('load: a shipped example, or a text with perhaps a name', () => {
    assert.deepEqual(checkLoadSource({ example: 'rotation_xq.txt' }, EXAMPLES), { example: 'rotation_xq.txt' });
    assert.deepEqual(checkLoadSource({ text: '0 0 0 1\n0\n' }, EXAMPLES), { text: '0 0 0 1\n0\n', name: '' });
    assert.deepEqual(checkLoadSource({ text: '', name: 'mine.txt' }, EXAMPLES), { text: '', name: 'mine.txt' });
  });

  /** @type {[unknown, RegExp][]} */
  const badSources = [
    [{ example: 'nothing.txt' }, /"nothing.txt" is no shipped example; they are tovTrans1A.txt, rotation_xq.txt/],
    [{ example: '../index.html' }, /is no shipped example/],
    [{ example: 'tovTrans1A.txt', text: '0' }, /not "example", "text"/],
    [{ text: 7 }, /text must be a string, not 7/],
    [{ text: '0', name: 'a/b.txt' }, /name must be a file name/],
    [{ text: '0', name: 'a\nb' }, /name must be a file name/],
    [{ text: '0', name: 'x'.repeat(256) }, /at most 255 characters/],
    [{ name: 'a.txt' }, /not "name"/],
    [{}, /not nothing/],
    ['tovTrans1A.txt', /source must be \{ example \} or \{ text, name \}, not "tovTrans1A.txt"/],
    [null, /not null/],
  ];
  for (const [source, message] of badSources) {
    test(`load refused: ${JSON.stringify(source).slice(0, 50)}`, () => {
      assert.throws(() => checkLoadSource(source, EXAMPLES), { message });
    });
  }
});
