// What a message to the embedded page asks for: another library's message
// left alone, this API's call with its arguments, or the error it is
// answered with.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/message_api.js')} */
const { readRequest } = await pageModule('message_api.js');

describe('what a message asks for', () => {
  /** @type {[unknown, any][]} */
  const cases = [
    // Not this API's: left alone, unanswered.
    ['press', null],
    [null, null],
    [[1], null],
    [{ call: 'press', args: ['q'] }, null],
    [{ quadrivue: '1', id: 1, call: 'press' }, null],
    [{ quadrivue: 2, id: 1, call: 'press' }, null],
    // This API's.
    [{ quadrivue: 1, id: 'a', call: 'press', args: ['q'] }, { id: 'a', call: 'press', args: ['q'] }],
    [{ quadrivue: 1, id: 7, call: 'report' }, { id: 7, call: 'report', args: [] }],
    [{ quadrivue: 1, id: 0, call: 'orbit', args: [1, 2, 3] }, { id: 0, call: 'orbit', args: [1, 2, 3] }],
    // This API's, and wrong: answered with why.
    [{ quadrivue: 1, call: 'press' }, { id: null, error: /id must be a string of at most 200 characters or a safe integer/ }],
    [{ quadrivue: 1, id: 1.5, call: 'press' }, { id: null, error: /id must be/ }],
    [{ quadrivue: 1, id: 'x'.repeat(201), call: 'press' }, { id: null, error: /id must be/ }],
    [{ quadrivue: 1, id: 3, call: 'constructor' }, { id: 3, error: /No call "constructor": the calls are load, press/ }],
    [{ quadrivue: 1, id: 3, call: '__proto__' }, { id: 3, error: /No call "__proto__"/ }],
    [{ quadrivue: 1, id: 3, call: 'dispose' }, { id: 3, error: /No call "dispose"/ }],
    [{ quadrivue: 1, id: 3 }, { id: 3, error: /No call given/ }],
    [{ quadrivue: 1, id: 3, call: 'press', args: 'q' }, { id: 3, error: /args must be an array/ }],
  ];
  for (const [data, expected] of cases) {
    test(JSON.stringify(data)?.slice(0, 60) ?? String(data), () => {
      const request = readRequest(data);
      if (expected !== null && typeof expected === 'object' && 'error' in expected) {
        assert.ok(request !== null && 'error' in request, JSON.stringify(request));
        assert.equal(request.id, expected.id);
        assert.match(request.error, expected.error);
      } else {
        assert.deepEqual(request, expected);
      }
    });
  }
});
