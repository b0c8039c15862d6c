// What the page says while the view changes, through its live regions: a
// camera move or a switch once the view rests, however many frames it took;
// Play as it starts and as it stops, not at every step; and the regions in
// the accessibility tree from the start, empty, so that a screen reader
// follows them before their first words.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { LAPTOP, PHONE } from './lib/page.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const rest = (/** @type {number} */ ms) => new Promise((done) => setTimeout(done, ms));
// Longer than the page's rest of half a second.
const REST_MS = 1200;

/** @param {ViewerPage} page */
async function axeViolations(page) {
  await page.page.evaluate(AXE);
  return page.page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// From now on, every text that a live region of the page comes to hold, as
// "id: text" in order (a region emptied says nothing).
/** @param {ViewerPage} page */
function listen(page) {
  return page.page.evaluate(() => {
    window.saidByRegions = [];
    const regions = [...document.querySelectorAll('[role="status"], [role="alert"], [aria-live]')];
    const shown = new Map(regions.map((r) => [r, r.textContent]));
    new MutationObserver(() => {
      for (const region of regions) {
        const text = region.textContent ?? '';
        if (text !== shown.get(region) && text !== '') window.saidByRegions.push(`${region.id}: ${text}`);
        shown.set(region, text);
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

/** @param {ViewerPage} page @returns {Promise<string[]>} */
function said(page) {
  return page.page.evaluate(() => window.saidByRegions);
}

// The page once its first frame's words are there and the view rests.
/** @param {ViewerPage} page */
async function settled(page) {
  await page.page.waitForFunction(() => document.getElementById('view-status')?.textContent !== '');
  await rest(REST_MS);
}

describe('the regions are in the accessibility tree from the start', () => {
  for (const [name, viewport] of /** @type {[string, import('puppeteer-core').Viewport][]} */ ([
    ['a laptop', LAPTOP],
    ['a phone', PHONE],
  ])) {
    test(`empty, on ${name}`, async () => {
      await served.withPage(
        '',
        async (page) => {
          const cdp = await page.page.createCDPSession();
          const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
          const found = [];
          for (const [id, role] of [
            ['message', 'alert'],
            ['progress', 'status'],
            ['view-said', 'status'],
            ['own-file', 'status'],
            ['walk-point', null],
          ]) {
            const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: `#${id}` });
            const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
            const node = nodes[0];
            const text = await page.text(`#${id}`);
            found.push([id, node.ignored, role === null ? role : node.role?.value, text]);
          }
          assert.deepEqual(found, [
            ['message', false, 'alert', ''],
            ['progress', false, 'status', ''],
            ['view-said', false, 'status', ''],
            ['own-file', false, 'status', ''],
            ['walk-point', false, null, ''],
          ]);
        },
        { viewport },
      );
    });
  }
});

describe('what is said as the view changes', () => {
  test('an orbit of many frames, a zoom and a pan: once each, as the view rests', async () => {
    await served.withPage(
      '',
      async (page) => {
        await settled(page);
        await listen(page);
        const box = await page.canvasBox();
        const { mouse } = page.page;
        await mouse.move(box.x + 300, box.y + 300);
        await mouse.down();
        await mouse.move(box.x + 500, box.y + 250, { steps: 40 });
        await mouse.up();
        const { frames } = await page.state();
        assert.ok(frames > 30, `${frames} frames`);
        await rest(REST_MS);
        assert.deepEqual(await said(page), ['view-said: The view turned.']);
        await page.page.focus('#view');
        /** @type {import('puppeteer-core').KeyInput[]} */
        const zoomIn = ['PageUp', 'PageUp', 'PageUp'];
        for (const key of zoomIn) await page.page.keyboard.press(key);
        await rest(REST_MS);
        await page.page.keyboard.down('Shift');
        await page.page.keyboard.press('ArrowLeft');
        await page.page.keyboard.up('Shift');
        await rest(REST_MS);
        assert.deepEqual(await said(page), [
          'view-said: The view turned.',
          'view-said: The view zoomed in.',
          'view-said: The view moved.',
        ]);
        assert.deepEqual(await axeViolations(page), []);
      },
      { firstFrame: true },
    );
  });

  test('v and x, and the same turn twice: each said, the second turn too', async () => {
    await served.withPage(
      '',
      async (page) => {
        await settled(page);
        await listen(page);
        await page.page.focus('#view');
        await page.pressKey('v');
        await rest(REST_MS);
        // Two presses between two rests leave it as it was.
        await page.pressKey('x');
        await page.pressKey('v');
        await page.pressKey('v');
        await rest(REST_MS);
        await page.page.keyboard.press('ArrowRight');
        await rest(REST_MS);
        await page.page.keyboard.press('ArrowRight');
        await rest(REST_MS);
        assert.deepEqual(await said(page), [
          'view-said: The meridian is hidden.',
          'view-said: The grid is on.',
          'view-said: The view turned.',
          'view-said: The view turned.',
        ]);
        assert.deepEqual(await page.state(), { starts: 1, frames: 7 });
      },
      { firstFrame: true },
    );
  });

  test('three seconds of Play: said as it starts and as it stops, and the step once', async () => {
    await served.withPage(
      '',
      async (page) => {
        await settled(page);
        const atStart = await page.text('#view-status');
        assert.match(atStart, /global step 0,/);
        await listen(page);
        await page.page.click('#play');
        await rest(3000);
        const playing = await said(page);
        assert.deepEqual(playing, ['view-said: Playing, 10 steps a second.']);
        assert.deepEqual(await axeViolations(page), []);
        await page.page.click('#play');
        await rest(REST_MS);
        const { frames } = await page.state();
        assert.ok(frames >= 20, `${frames} frames`);
        assert.deepEqual(await said(page), [
          'view-said: Playing, 10 steps a second.',
          'view-said: Play stopped.',
          `view-status: ${atStart.replace('global step 0,', `global step ${frames - 1},`)}`,
        ]);
        assert.deepEqual(await axeViolations(page), []);
      },
      { firstFrame: true },
    );
  });

  test('Reset view says the camera is back, and nothing of the keys played again', async () => {
    await served.withPage(
      '',
      async (page) => {
        await settled(page);
        await page.page.focus('#view');
        await page.play([{ keys: 'x' }, { orbit: [40, 0] }]);
        await rest(REST_MS);
        await listen(page);
        await page.page.click('#reset-view');
        await page.waitFor(2, 2);
        await rest(REST_MS);
        assert.deepEqual(await said(page), ['view-said: The camera is back at its start.']);
      },
      { firstFrame: true },
    );
  });
});
