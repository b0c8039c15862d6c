// A link with tens of thousands of keys: they are pressed in slices while
// the page keeps answering, up to a bound above which none is pressed, and
// a new start stops them.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { example } from './lib/collections.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

const served = servedPage();
const tovTrans = example('tovTrans1A.txt');

const MAX_LINES = 10000;
const MAX_LINK_KEYS = 20000;

const { withPage } = served;

// One key press per character of ?keys=, on the default example.
/** @param {string} keys */
function keysQuery(keys) {
  return `?collection=${tovTrans.query}&keys=${keys}`;
}

describe('a link with many keys', () => {
  // How the keys are cut into slices, with the browser's turn and a note
  // after each, is shown by the unit tests of sliced presses and of the
  // replay; here a link of enough keys for many slices shows it on the real
  // page, as quickly as the bound's 20,000 would show it slowly (the
  // benchmark bench/large_input.js keys 20000 measures those).
  const COUNT = 2000;
  test(`${COUNT} keys are pressed while the page answers, with a note`, async () => {
    const keys = 'rf'.repeat(COUNT / 2);
    // The desktop draws every frame too: both at once.
    const rendered = render(tovTrans.bytes(), [{ keys }]);
    rendered.catch(() => {}); // awaited below, after the page's part

    await withPage(keysQuery(keys), async (page) => {
      await page.waitFor(1, 1);
      const answers = [];
      const notes = new Set();
      for (;;) {
        const asked = Date.now();
        const { frames, note } = await page.page.evaluate(() => ({
          frames: window.quadrivue.frames,
          note: document.getElementById('progress').textContent,
        }));
        if (frames === 1 + keys.length) break;
        answers.push(Date.now() - asked);
        notes.add(note);
        await new Promise((done) => setTimeout(done, 20));
      }
      assert.ok(answers.length >= 3, `asked ${answers.length} times while pressing`);
      assert.ok(Math.max(...answers) < 1000, `answers in ms: ${answers}`);
      const progress = [...notes].filter((n) => n !== '');
      assert.ok(progress.length >= 2, `notes: ${[...notes]}`);
      for (const note of progress) {
        assert.match(note, /^Pressing the keys: \d{1,3}(,\d{3})? of 2,000\.\.\.$/);
      }
      const lines = (await rendered).stdout.split('\n').slice(0, -1);
      assert.equal(await page.console(), lines.slice(-MAX_LINES).join('\n') + '\n');
      assert.equal(await page.text('#progress'), '');
    });
  });

  for (const count of [MAX_LINK_KEYS + 1, 100000]) {
    test(`${count} keys: one sentence says why none is pressed`, async () => {
      const expected = await render(tovTrans.bytes());
      await withPage(keysQuery('r'.repeat(count)), async (page) => {
        await page.waitFor(1, 1);
        await new Promise((done) => setTimeout(done, 300));
        assert.equal(
          await page.text('#message'),
          `The keys parameter holds ${count.toLocaleString('en-US')} keys, more than the ` +
            '20,000 a link may press, so no keys were pressed.',
        );
        assert.deepEqual(await page.state(), { starts: 1, frames: 1 });
        assert.equal(await page.console(), expected.stdout);
      });
    });
  }

  test('a new start stops the keys of the last one', async () => {
    const next = example('rotation_xq.txt');
    const expected = await render(next.bytes());
    await withPage(keysQuery('r'.repeat(MAX_LINK_KEYS)), async (page) => {
      await page.waitFor(1, 100);
      await page.page.select('#collection', 'rotation_xq.txt');
      await page.waitFor(2, 1);
      await new Promise((done) => setTimeout(done, 500));
      assert.deepEqual(await page.state(), { starts: 2, frames: 1 });
      assert.equal(await page.console(), expected.stdout);
      assert.equal(await page.text('#progress'), '');
    });
  });
});
