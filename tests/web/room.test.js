// The page's room, at the five screens it is tried on: on a laptop and larger
// the view, the collection's text, the console's newest lines and the
// playing controls are in sight together, without scrolling the page or the
// panel; on a phone the console is one tap away, and on a phone on its side
// the view and its playing controls are in sight together. A larger screen
// gives a larger view whose picture is the 800 x 600 one, drawn finer, and
// whose drags are the desktop window's pixels; a new start shows the last
// picture until its first frame; the separator between the view and the
// panel moves by keyboard, mouse and touch, and is kept; axe finds nothing
// in any of these states.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { example } from './lib/collections.js';
import { waitForRecords } from './lib/editor.js';
import { DESKTOP, LAPTOP, PHONE, SMALL_PHONE, ViewerPage } from './lib/page.js';
import { agreement, reduce } from './lib/picture.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

const served = servedPage();
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const LANDSCAPE = { ...PHONE, width: 844, height: 390 };
const FULL_HD = { width: 1920, height: 1080, deviceScaleFactor: 1 };

/** @param {ViewerPage} page */
async function axeViolations(page) {
  await page.page.evaluate(AXE);
  return page.page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// What the screen shows of each part: its box, whether it lies whole on
// the screen and is on top at its centre (not under the dock or the pinned
// view); the console's last line's box; and the scroll positions.
/** @param {ViewerPage} page */
function sight(page) {
  return page.page.evaluate(async () => {
    // The console follows its newest line once an animation frame.
    for (let n = 0; n < 2; ++n) await new Promise((done) => requestAnimationFrame(done));
    /** @param {Element} element @param {DOMRect} r */
    const seen = (element, r) => {
      const inside = r.top >= -1 && r.left >= -1 && r.bottom <= innerHeight + 1 && r.right <= innerWidth + 1;
      const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { inside, onTop: top !== null && (top === element || element.contains(top)), box: [r.left, r.top, r.right, r.bottom].map(Math.round) };
    };
    /** @param {string} selector */
    const part = (selector) => {
      const element = /** @type {Element} */ (document.querySelector(selector));
      return seen(element, element.getBoundingClientRect());
    };
    // The newest line: the box of the pane's last character that is not
    // its final newline, seen through the pane's own scroll.
    const pane = /** @type {HTMLElement} */ (document.getElementById('console'));
    const walker = document.createTreeWalker(pane, NodeFilter.SHOW_TEXT);
    /** @type {Text | null} */
    let last = null;
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      if (/** @type {Text} */ (node).data.replace(/\n+$/, '') !== '') last = /** @type {Text} */ (node);
    }
    let newest = null;
    if (last !== null) {
      const end = last.data.replace(/\n+$/, '').length;
      const range = document.createRange();
      range.setStart(last, end - 1);
      range.setEnd(last, end);
      const r = range.getBoundingClientRect();
      const paneBox = pane.getBoundingClientRect();
      newest = { ...seen(pane, r), inPane: r.top >= paneBox.top - 1 && r.bottom <= paneBox.bottom + 1 };
    }
    const panel = /** @type {HTMLElement} */ (document.querySelector('.panel'));
    return {
      view: part('#view'),
      text: part('#collection-text'),
      play: part('#play'),
      record: part('#record'),
      masthead: document.querySelector('.masthead').getBoundingClientRect().height,
      newest,
      scroll: { page: scrollY, panel: panel.scrollTop },
    };
  });
}

/** @param {{ inside: boolean, onTop: boolean, box: number[] }} at @param {string} what */
function assertSeen(at, what) {
  assert.ok(at.inside && at.onTop, `${what} at ${at.box} (inside ${at.inside}, on top ${at.onTop})`);
}

describe('in sight together', () => {
  for (const [name, viewport] of /** @type {[string, import('puppeteer-core').Viewport][]} */ ([
    ['a 1280 x 800 laptop', LAPTOP],
    ['a 1920 x 1080 screen', FULL_HD],
  ])) {
    test(`the view, the text, the console's newest line and Play on ${name}`, async () => {
      await served.withPage(
        '',
        async (page) => {
          await waitForRecords(page);
          await page.pressKey('r');
          await page.waitFor(1, 2);
          const shown = await sight(page);
          for (const part of /** @type {const} */ (['view', 'text', 'play', 'record'])) assertSeen(shown[part], part);
          assert.ok(shown.newest !== null, 'the console holds lines');
          assertSeen(shown.newest, 'the newest line');
          assert.ok(shown.newest.inPane, 'the newest line inside the pane');
          assert.deepEqual(shown.scroll, { page: 0, panel: 0 }, 'nothing scrolled');
          assert.deepEqual(await axeViolations(page), []);
        },
        { viewport, firstFrame: true },
      );
    });
  }

  test('on a phone on its side, the view and its playing controls with a short title', async () => {
    await served.withPage(
      '',
      async (page) => {
        const shown = await sight(page);
        for (const part of /** @type {const} */ (['view', 'play', 'record'])) assertSeen(shown[part], part);
        assert.ok(shown.view.box[3] - shown.view.box[1] >= 250, `the view ${shown.view.box}`);
        assert.ok(shown.masthead <= 60, `the title ${shown.masthead} pixels high`);
        assert.deepEqual(await axeViolations(page), []);
      },
      { viewport: LANDSCAPE, firstFrame: true },
    );
  });

  for (const [name, viewport] of /** @type {[string, import('puppeteer-core').Viewport][]} */ ([
    ['a 320 x 568 phone', SMALL_PHONE],
    ['a 390 x 844 phone', PHONE],
    ['a phone on its side', LANDSCAPE],
  ])) {
    test(`the console one tap away on ${name}`, async () => {
      await served.withPage(
        '',
        async (page) => {
          await waitForRecords(page);
          const before = await sight(page);
          assert.ok(before.newest !== null && !(before.newest.inside && before.newest.onTop), 'out of sight at first');
          await page.page.tap('#console-jump');
          const shown = await sight(page);
          assert.ok(shown.newest !== null);
          assertSeen(shown.newest, 'the newest line');
          assert.ok(shown.newest.inPane, 'the newest line inside the pane');
          assertSeen(shown.view, 'the view');
          assert.equal(await page.page.evaluate(() => document.activeElement?.id), 'console');
          assert.deepEqual(await axeViolations(page), []);
        },
        { viewport, firstFrame: true },
      );
    });
  }
});

// The page's point for window pixel (x, y) of the view: the centre of the
// CSS pixels that hold it, so that the page's pixel is that one.
/** @param {{ x: number, y: number, width: number, height: number }} box @param {number} x @param {number} y */
function pointOf(box, x, y) {
  return { x: box.x + ((x + 0.5) * box.width) / 800, y: box.y + ((y + 0.5) * box.height) / 600 };
}

// The renderer's events played on a view of any size, drags from the
// centre in window pixels.
/** @param {ViewerPage} page @param {ViewerEvent[]} events */
async function playInWindowPixels(page, events) {
  const box = await page.canvasBox();
  const before = await page.state();
  assert.ok(before !== null);
  let frames = 0;
  for (const event of events) {
    if ('keys' in event) {
      for (const ch of event.keys) await page.pressKey(ch);
      frames += event.keys.length;
      continue;
    }
    const [button, [dx, dy]] =
      'zoom' in event
        ? /** @type {const} */ (['right', [0, -event.zoom]])
        : 'orbit' in event
          ? /** @type {const} */ (['left', event.orbit])
          : /** @type {const} */ (['middle', event.pan]);
    const from = pointOf(box, 400, 300);
    const to = pointOf(box, 400 + dx, 300 + dy);
    await page.page.mouse.move(from.x, from.y);
    await page.page.mouse.down({ button });
    await page.page.mouse.move(to.x, to.y, { steps: 1 });
    await page.page.mouse.up({ button });
    frames += 1;
  }
  await page.waitFor(before.starts, before.frames + frames);
}

describe('a larger view is the 800 x 600 one, finer', () => {
  /** @type {ViewerEvent[]} */
  const events = [{ keys: 'X>r' }, { orbit: [60, -40] }, { zoom: 30 }, { pan: [-25, 12] }, { keys: 'q' }];

  test('on a 1920 x 1080 screen: drags in the desktop window\'s pixels, and its console', async () => {
    const collection = example('rotation_xq.txt');
    const expected = await render(collection.bytes(), events);
    await served.withPage(
      `?collection=${collection.query}`,
      async (page) => {
        const box = await page.canvasBox();
        assert.ok(box.width > 1000, `the view ${box.width} wide`);
        assert.ok(Math.abs(box.width * 0.75 - box.height) <= 1 / 64, `${box.width} x ${box.height}`);
        assert.deepEqual(
          await page.page.$eval('#view', (c) => [/** @type {HTMLCanvasElement} */ (c).width, /** @type {HTMLCanvasElement} */ (c).height]),
          [Math.round(box.width), Math.round(box.height)],
        );
        await page.page.click('#view');
        await playInWindowPixels(page, events);
        assert.equal(await page.console(), expected.stdout);
      },
      { viewport: FULL_HD, firstFrame: true },
    );
  });

  // Its drawing buffer brought back to 800 x 600 agrees with the renderer's
  // picture as the 800 x 600 canvas does (picture.test.js): each colour's
  // pixels within two pixels of the other's.
  for (const [name, viewport] of /** @type {[string, import('puppeteer-core').Viewport][]} */ ([
    ['a 1920 x 1080 screen', FULL_HD],
    ['a desktop window at pixel ratio 2', { ...DESKTOP, deviceScaleFactor: 2 }],
  ])) {
    test(`the picture on ${name}`, async () => {
      const collection = example('tovTrans1A.txt');
      /** @type {ViewerEvent[]} */
      const keys = [{ keys: 'X>>rq' }];
      const expected = await render(collection.bytes(), keys);
      await served.withPage(
        '',
        async (page) => {
          await page.page.click('#view');
          await page.play(keys);
          const picture = agreement(expected.png, reduce(await page.bufferPng(), 800, 600), 2);
          assert.ok(picture.dark.expected >= 30, 'the desktop picture shows lines');
          for (const [colour, r] of Object.entries(picture)) {
            if (r.expectedClear < 30) continue;
            assert.ok(r.expectedNearActual >= 0.99 && r.actualNearExpected >= 0.99, `${colour}: ${JSON.stringify(r)}`);
          }
        },
        { viewport, firstFrame: true },
      );
    });
  }

  test('a window grown from 800 x 600 draws the same view once more', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.pressKey('r');
        await page.waitFor(1, 2);
        const before = await page.console();
        await page.page.setViewport(FULL_HD);
        await page.waitFor(1, 3);
        const rule = '==============================\n';
        assert.equal((await page.console()).slice(before.length), before.split(rule).at(-2) + rule);
        assert.ok((await page.canvasBox()).width > 1000);
      },
      { viewport: DESKTOP, firstFrame: true },
    );
  });
});

// Installed in the page before its scripts: at every animation frame until
// start `starts` has drawn, what is on top where the view is (the page's
// canvas, the last picture, or the new canvas), its share of black among a
// sample of its pixels (a canvas with no context shows the page's white),
// and the frames the start had drawn by then; read as window.seen.
/** @param {number} starts */
function watchTheView(starts) {
  /** @param {HTMLCanvasElement} canvas */
  const blackShare = (canvas) => {
    const probe = document.createElement('canvas');
    [probe.width, probe.height] = [80, 60];
    const context = /** @type {CanvasRenderingContext2D} */ (probe.getContext('2d'));
    context.drawImage(canvas, 0, 0, 80, 60);
    const { data } = context.getImageData(0, 0, 80, 60);
    let black = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i + 3] === 255 && data[i] + data[i + 1] + data[i + 2] === 0) ++black;
    return black / (80 * 60);
  };
  /** @type {{ frames: number, shown: string, black: number }[]} */
  const seen = [];
  /** @type {any} */ (window).seen = seen;
  const look = () => {
    const current = /** @type {HTMLCanvasElement | null} */ (document.getElementById('view'));
    if (current === null) {
      requestAnimationFrame(look);
      return;
    }
    const q = window.quadrivue;
    const frames = q !== undefined && q.starts === starts ? q.frames : 0;
    const last = /** @type {HTMLCanvasElement | null} */ (document.querySelector('#stage .last-picture'));
    if (q === undefined || q.starts < starts) {
      seen.push({ frames, shown: 'before', black: blackShare(current) });
    } else if (last !== null) {
      const [r, box] = [last.getBoundingClientRect(), current.getBoundingClientRect()];
      const covers = [r.left - box.left, r.top - box.top, r.width - box.width, r.height - box.height].every((d) => Math.abs(d) < 0.5);
      seen.push({ frames, shown: covers ? 'last' : `misplaced ${JSON.stringify(r)}`, black: blackShare(last) });
    } else {
      seen.push({ frames, shown: 'new', black: blackShare(current) });
    }
    if (frames === 0 || last !== null) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

/** @param {{ frames: number, shown: string, black: number }[]} seen */
function assertNoBlackFrame(seen) {
  assert.ok(seen.some((at) => at.shown === 'last'), JSON.stringify(seen.slice(0, 5)));
  for (const at of seen) {
    assert.ok(at.shown !== 'new' || at.frames > 0, `the new canvas shown before its frame: ${JSON.stringify(at)}`);
    assert.ok(!at.shown.startsWith('misplaced'), at.shown);
    assert.ok(at.black < 0.5, `a black frame: ${JSON.stringify(at)}`);
  }
  assert.equal(seen.at(-1)?.shown, 'new');
}

describe('between starts', () => {
  test('the last picture stays until the new first frame', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.evaluate(watchTheView, 2);
        await page.page.select('#collection', 'rotation_xq.txt');
        await page.waitFor(2, 1);
        await page.page.waitForFunction(() => /** @type {any} */ (window).seen.at(-1)?.shown === 'new');
        assertNoBlackFrame(await page.page.evaluate(() => /** @type {any} */ (window).seen));
        assert.equal(await page.page.$$eval('canvas', (all) => all.length), 1, 'the last picture gone');
      },
      { viewport: LAPTOP, firstFrame: true },
    );
  });

  test("the page's white stays until the first start's first frame", async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.waitFor(1, 1);
        await page.page.waitForFunction(() => /** @type {any} */ (window).seen.at(-1)?.shown === 'new');
        assertNoBlackFrame(await page.page.evaluate(() => /** @type {any} */ (window).seen));
      },
      { viewport: LAPTOP, before: (p) => p.evaluateOnNewDocument(watchTheView, 1) },
    );
  });
});

describe('the separator between the view and the panel', () => {
  /** @param {ViewerPage} page */
  const place = (page) =>
    page.page.evaluate(() => {
      const separator = /** @type {HTMLElement} */ (document.getElementById('view-separator'));
      const view = document.getElementById('view').getBoundingClientRect();
      const canvas = /** @type {HTMLCanvasElement} */ (document.getElementById('view'));
      return {
        now: Number(separator.getAttribute('aria-valuenow')),
        min: Number(separator.getAttribute('aria-valuemin')),
        max: Number(separator.getAttribute('aria-valuemax')),
        controls: separator.getAttribute('aria-controls'),
        view: [view.width, view.height],
        buffer: [canvas.width, canvas.height],
        box: separator.getBoundingClientRect().toJSON(),
      };
    });

  /** @param {Awaited<ReturnType<typeof place>>} at */
  const assertView = (at) => {
    assert.ok(Math.abs(at.view[0] * 0.75 - at.view[1]) <= 1 / 64, `the view ${at.view}`);
    assert.deepEqual(at.buffer, at.view.map(Math.round));
  };

  test('by keyboard, mouse and touch, kept across a reload', async () => {
    // A context of its own: the place is kept in the origin's storage.
    const context = await served.browser.createBrowserContext();
    try {
      const open = () => ViewerPage.open(context, served.server.origin, '', { viewport: { ...LAPTOP, hasTouch: true } });
      const page = await open();
      try {
        await page.waitFor(1, 1);
        const start = await place(page);
        assert.equal(start.controls, 'view-column');
        assert.deepEqual(start.view, [800, 600]);
        assert.ok(start.min < start.now && start.now <= start.max, JSON.stringify(start));
        assertView(start);

        await page.page.focus('#view-separator');
        await page.page.keyboard.press('ArrowLeft');
        const left = await place(page);
        assert.ok(left.view[0] < start.view[0] && left.now < start.now, JSON.stringify(left));
        await page.page.keyboard.press('Home');
        const least = await place(page);
        assert.equal(least.now, least.min);
        await page.page.keyboard.press('End');
        const most = await place(page);
        assert.equal(most.now, most.max);
        assert.ok(most.view[0] >= start.view[0], JSON.stringify(most));
        assertView(most);

        // The mouse: 150 pixels to the left.
        const sep = most.box;
        const [x, y] = [sep.x + sep.width / 2, sep.y + sep.height / 2];
        await page.page.mouse.move(x, y);
        await page.page.mouse.down();
        await page.page.mouse.move(x - 150, y, { steps: 5 });
        await page.page.mouse.up();
        const dragged = await place(page);
        assert.ok(Math.abs(dragged.view[0] - (most.view[0] - 150)) <= 1, `${most.view[0]} - 150: ${dragged.view[0]}`);

        // A finger: 60 pixels back to the right.
        const sep2 = dragged.box;
        const [tx, ty] = [sep2.x + sep2.width / 2, sep2.y + sep2.height / 2];
        await page.touch('touchStart', [{ x: tx, y: ty }]);
        for (let k = 1; k <= 4; ++k) await page.touch('touchMove', [{ x: tx + 15 * k, y: ty }]);
        await page.touch('touchEnd', []);
        const touched = await place(page);
        assert.ok(Math.abs(touched.view[0] - (dragged.view[0] + 60)) <= 1, `${dragged.view[0]} + 60: ${touched.view[0]}`);
        assertView(touched);
        await page.page.focus('#view-separator');
        assert.deepEqual(await axeViolations(page), []);
        assert.deepEqual(page.errors, []);
        await page.close();

        const again = await open();
        try {
          await again.waitFor(1, 1);
          const kept = await place(again);
          assert.ok(Math.abs(kept.view[0] - touched.view[0]) <= 1, `${touched.view[0]} kept: ${kept.view[0]}`);
          // Any resize draws once more; the viewer goes on.
          assert.deepEqual(again.errors, []);
        } finally {
          await again.close();
        }
      } finally {
        if (!page.page.isClosed()) await page.close();
      }
    } finally {
      await context.close();
    }
  });

  test('not on a phone held upright, where the view is above the panel', async () => {
    await served.withPage(
      '',
      async (page) => {
        assert.equal(await page.page.$eval('#view-separator', (e) => e.getClientRects().length), 0);
      },
      { viewport: PHONE, firstFrame: true },
    );
  });
});
