// The pages an embed address allows to drive the view: exact origins, no
// wildcards, and only with ?embed.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/host_origins.js')} */
const { hostOrigins } = await pageModule('host_origins.js');

describe('the hosts an embed address allows', () => {
  /** @type {[string, string[], string[]][]} */
  const cases = [
    ['?embed', [], []],
    ['?host=https://a.example', [], []],
    ['?embed&host=https://a.example', ['https://a.example'], []],
    // The browser's own serialisation: case, default port, the root path.
    ['?embed&host=HTTPS://A.Example:443/', ['https://a.example'], []],
    ['?embed&host=http://127.0.0.1:8080', ['http://127.0.0.1:8080'], []],
    [
      '?embed&host=https://a.example,%20https://b.example:8443&host=http://c.example&host=https://a.example',
      ['https://a.example', 'https://b.example:8443', 'http://c.example'],
      [],
    ],
    [
      '?embed&host=https://*.example,*,https://a.example/page,https://u:p@a.example,https://a.example?x,' +
        'https://a.example#x,file:///tmp,javascript:alert(1),null,a.example,https://a.example',
      ['https://a.example'],
      ['https://*.example', '*', 'https://a.example/page', 'https://u:p@a.example', 'https://a.example?x',
        'https://a.example#x', 'file:///tmp', 'javascript:alert(1)', 'null', 'a.example'],
    ],
    ['?embed&host=&host=,,', [], []],
  ];
  for (const [search, origins, ignored] of cases) {
    test(search, () => {
      assert.deepEqual(hostOrigins(search), { origins, ignored });
    });
  }
});
