// The page as a workspace, as a user meets it on a laptop and on phones:
// the view stays on screen (and uncovered) while the editor's text and its
// first slider are scrolled to; a control that is used stays where it was;
// from 320 to 430 CSS pixels nothing lies beyond the screen's edges and
// every control is at least 44 x 44; a phone on its side puts the view
// beside the panel.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Downloads } from './lib/downloads.js';
import { waitForRecords } from './lib/editor.js';
import { LAPTOP, PHONE, SMALL_PHONE } from './lib/page.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();

// Whether the element is on screen whole and on top at its centre (not
// under the pinned view, not scrolled out of its panel).
/** @param {ViewerPage} page @param {string} selector */
function shown(page, selector) {
  return page.page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    // To the pixel: a scroll stops on whole device pixels.
    const inside = r.top >= -1 && r.left >= -1 && r.bottom <= innerHeight + 1 && r.right <= innerWidth + 1;
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return { inside, onTop: top === element || element.contains(top), box: [r.left, r.top, r.right, r.bottom] };
  });
}

// Scrolls `selector` into view as the browser does when it is reached
// (Tab, a search, a screen reader).
/** @param {ViewerPage} page @param {string} selector */
function scrollTo(page, selector) {
  return page.page.$eval(selector, (element) => element.scrollIntoView({ block: 'nearest' }));
}

/** @type {[string, import('puppeteer-core').Viewport][]} */
const SCREENS = [
  ['a 1280 x 800 laptop', LAPTOP],
  ['a 390 x 844 phone', PHONE],
  ['a 320 x 568 phone', SMALL_PHONE],
];

describe('the view stays in sight while the collection is edited', () => {
  for (const [name, viewport] of SCREENS) {
    test(name, async () => {
      await served.withPage(
        '',
        async (page) => {
          await waitForRecords(page);
          for (const part of ['#collection-text', '#records input[data-slider]']) {
            await scrollTo(page, part);
            const at = await shown(page, part);
            assert.ok(at.inside && at.onTop, `${part} at ${at.box}`);
            const view = await shown(page, '#view');
            assert.ok(view.inside && view.onTop, `with ${part} in view, the view at ${view.box}`);
          }
        },
        { viewport, firstFrame: true },
      );
    });
  }

  test('a phone turned on its side puts the view beside the panel', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        const [view, panel] = await page.page.evaluate(() =>
          ['#view', '.panel'].map((s) => document.querySelector(s).getBoundingClientRect().toJSON()),
        );
        assert.ok(view.right <= panel.left, `the view ${view.right}, the panel ${panel.left}`);
        assert.ok(view.bottom <= 390 && view.height >= 250, JSON.stringify(view));
        await scrollTo(page, '#records input[data-slider]');
        const view2 = await shown(page, '#view');
        assert.ok(view2.inside && view2.onTop, `the view at ${view2.box}`);
      },
      { viewport: { ...PHONE, width: 844, height: 390 }, firstFrame: true },
    );
  });
});

// Where every control and the page's scroll positions are.
/** @param {ViewerPage} page */
function places(page) {
  return page.page.evaluate(() => ({
    page: [scrollX, scrollY],
    panel: document.querySelector('.panel').scrollTop,
    controls: Array.from(document.querySelectorAll('button, select, input, textarea'), (e) => {
      const r = e.getBoundingClientRect();
      return `${e.id || e.getAttribute('aria-label') || e.textContent} ${r.left},${r.top}`;
    }),
  }));
}

// `selector` scrolled to and used as a user uses it (a click, or a tap on a
// phone); then every control must be where it was once the page has settled
// (the viewer started afresh where the control starts it).
// With `grows` (a record added above the control), what stands after the
// table moves with it and the control stays under the pointer.
/**
 * @param {ViewerPage} page @param {string} selector
 * @param {{ tap?: boolean, starts?: number | null, grows?: boolean }} [options]
 */
async function assertKeepsItsPlace(page, selector, { tap = false, starts = null, grows = false } = {}) {
  await scrollTo(page, selector);
  const before = await places(page);
  const usedBefore = await page.page.$eval(selector, (e) => e.getBoundingClientRect().top);
  if (tap) await page.page.tap(selector);
  else await page.page.click(selector);
  if (starts !== null) await page.waitFor(starts, 1);
  await waitForRecords(page);
  await page.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
  const after = await places(page);
  if (grows) {
    const used = await page.page.$eval(selector, (e) => e.getBoundingClientRect().top);
    // A scroll goes by whole pixels.
    assert.ok(Math.abs(used - usedBefore) < 1, `${selector}: moved from ${usedBefore} to ${used}`);
    return;
  }
  assert.deepEqual(after.page, before.page, `${selector}: the page scrolled`);
  assert.equal(after.panel, before.panel, `${selector}: the panel scrolled`);
  assert.deepEqual(after.controls, before.controls, `${selector}: controls moved`);
}

describe('a control that is used stays where it was', () => {
  for (const [name, viewport] of SCREENS.slice(0, 2)) {
    test(`Apply, Add, Copy, Copy link and Save the collection, on ${name}`, async () => {
      await served.withPage(
        '',
        async (page) => {
          await page.page.browserContext().overridePermissions(served.server.origin, [
            'clipboard-read',
            'clipboard-write',
          ]);
          const downloads = await Downloads.allow(page.page);
          try {
            await waitForRecords(page);
            await assertKeepsItsPlace(page, '#apply', { starts: 2 });
            await assertKeepsItsPlace(page, '#add-record', { starts: 3, grows: true });
            await assertKeepsItsPlace(page, '#copy');
            await assertKeepsItsPlace(page, '#copy-link');
            await assertKeepsItsPlace(page, '#save-collection');
            await downloads.read('tovTrans1A.txt');
          } finally {
            downloads.remove();
          }
        },
        { viewport, firstFrame: true },
      );
    });
  }

  test('a key-pad tap on a phone', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        await assertKeepsItsPlace(page, '#keys button[data-key="o"]', { tap: true });
        await page.waitFor(1, 2);
        assert.equal(await page.page.evaluate(() => document.activeElement.getAttribute('data-key')), 'o');
      },
      { viewport: PHONE, firstFrame: true },
    );
  });
});

// Everything the page shows that lies beyond the screen's sides, and every
// control smaller than 44 x 44 CSS pixels.
/** @param {ViewerPage} page */
function fitAndTargets(page) {
  return page.page.evaluate(() => {
    const visible = (/** @type {Element} */ e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    const name = (/** @type {Element} */ e) => `${e.tagName.toLowerCase()} ${e.id || e.getAttribute('aria-label') || e.textContent.trim().slice(0, 30)}`;
    const beyond = [];
    for (const e of document.querySelectorAll('body *')) {
      if (!visible(e) || e.closest('dialog:not([open])')) continue;
      const r = e.getBoundingClientRect();
      if (r.left < -0.5 || r.right > innerWidth + 0.5) beyond.push(`${name(e)} ${r.left}..${r.right}`);
    }
    const small = [];
    for (const e of document.querySelectorAll('button, select, input, summary, textarea')) {
      if (!visible(e)) continue;
      const r = e.getBoundingClientRect();
      if (r.width < 44 || r.height < 44) small.push(`${name(e)} ${r.width} x ${r.height}`);
    }
    return {
      width: innerWidth,
      scrollWidth: document.documentElement.scrollWidth,
      beyond,
      small,
      smallest: Math.min(
        ...Array.from(document.querySelectorAll('button, select, input, summary, textarea'))
          .filter(visible)
          .map((e) => Math.min(e.getBoundingClientRect().width, e.getBoundingClientRect().height)),
      ),
    };
  });
}

describe('phones from 320 to 430 CSS pixels', () => {
  for (const width of [320, 360, 390, 430]) {
    test(`${width} wide: within the screen, every control 44 x 44 at least`, async () => {
      await served.withPage(
        '?collection=stepped_rotation.txt',
        async (page) => {
          await waitForRecords(page);
          const fit = await fitAndTargets(page);
          assert.equal(fit.width, width, 'the layout viewport is the screen (nothing wider)');
          assert.ok(fit.scrollWidth <= width, `${fit.scrollWidth} CSS pixels wide`);
          assert.deepEqual(fit.beyond, []);
          assert.deepEqual(fit.small, []);
        },
        { viewport: { ...PHONE, width }, firstFrame: true },
      );
    });
  }
});
