// The sentence for a program that did not start: no WebAssembly, a file of
// the site missing or out of reach, or the toolchain's own message without
// its advice to rebuild.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/start_failure.js')} */
const { kReloadAdvice, whyNotStarted } = await pageModule('start_failure.js');

/** @param {number | null} status  null: no answer @returns {typeof fetch} */
const answering = (status) => async () => {
  if (status === null) throw new TypeError('Failed to fetch');
  return new Response(null, { status });
};

describe('why the program did not start', () => {
  test('says what the user can do about it', async () => {
    /** @type {[string, unknown, boolean, number | null, string][]} */
    const cases = [
      ['no WebAssembly', new Error('x'), false, 200, 'This browser runs no WebAssembly, so the viewer cannot start here. Open the page in a current browser.'],
      ['the wasm missing', new Error('x'), true, 404, `The viewer's program could not be loaded (quadrivue.wasm: HTTP 404). ${kReloadAdvice}`],
      ['no answer', new Error('x'), true, null, `The viewer's program could not be loaded (quadrivue.wasm: the network did not answer). ${kReloadAdvice}`],
      ['an abort', new Error('Aborted(out of memory). Build with -s ASSERTIONS=1 for more info.'), true, 200, `The viewer's program stopped as it started (out of memory). ${kReloadAdvice}`],
      ['a thrown string', 'bad', true, 200, `The viewer's program stopped as it started (bad). ${kReloadAdvice}`],
    ];
    for (const [name, error, webAssembly, status, sentence] of cases) {
      assert.equal(await whyNotStarted(error, { webAssembly, fetchFile: answering(status) }), sentence, name);
    }
  });
});
