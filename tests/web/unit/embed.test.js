// The embed snippet as another site's page reads it, and what the wheel over
// the view is for, in the page of its own and embedded.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/embed.js')} */
const { embedCode } = await pageModule('embed.js');
/** @type {typeof import('../../../src/web/page/embed_wheel.js')} */
const { wheelUse } = await pageModule('embed_wheel.js');

describe('the embed snippet', () => {
  test('names the one-file page, the sandbox it needs, and keeps the address whole', () => {
    assert.equal(
      embedCode('https://a.example/q/quadrivue.html', '#view=a"b&c<d'),
      '<iframe src="https://a.example/q/quadrivue.html?embed#view=a&quot;b&amp;c&lt;d" ' +
        'title="Quadrivue: a ball in four dimensions" width="640" height="480" ' +
        'style="border: 0; max-width: 100%" loading="lazy" ' +
        'sandbox="allow-scripts allow-popups allow-popups-to-escape-sandbox" allow="fullscreen"></iframe>',
    );
  });
});

describe('the wheel over the view', () => {
  /** @type {[boolean, boolean, boolean, string][]} */
  const cases = [
    // embedded, Ctrl held, the view given the focus: what it does
    [false, false, false, 'zoom'],
    [false, false, true, 'zoom'],
    [false, true, false, 'nothing'],
    [false, true, true, 'nothing'],
    [true, false, false, 'scroll'],
    [true, false, true, 'zoom'],
    [true, true, false, 'zoom'],
    [true, true, true, 'zoom'],
  ];
  for (const [embedded, ctrlKey, asked, use] of cases) {
    test(`${embedded ? 'embedded' : 'in its own page'}, ${ctrlKey ? 'with' : 'without'} Ctrl, the view ${asked ? '' : 'not '}asked for: ${use}`, () => {
      assert.equal(wheelUse({ ctrlKey }, asked, embedded), use);
    });
  }
});
