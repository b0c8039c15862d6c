// The page in another site's page: the embed code of a view, put in a page
// of another origin as it is given (a frame sandboxed with scripts and
// windows of their own, no origin of its own, no storage, no service
// worker), shows that view filling the frame with its few controls in a
// menu, on a host that sends no CORS header too; a stricter sandbox gets the
// address to copy; the wheel is the host page's until the view is asked for
// it; an embed that cannot load says what the host must send.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { viewOfLink } from './lib/editor.js';
import { WAIT_MS } from './lib/page.js';
import { WEB_DIR } from './lib/paths.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { startServer } from './lib/server.js';

const served = servedPage();
const tovTrans = fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'));
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const SANDBOX = 'allow-scripts allow-popups allow-popups-to-escape-sandbox';

// Waits in `frame` until start `starts` has drawn `frames` frames.
/** @param {import('puppeteer-core').Frame} frame @param {number} starts @param {number} frames */
function waitIn(frame, starts, frames) {
  return frame.waitForFunction(
    (/** @type {number} */ s, /** @type {number} */ f) => window.quadrivue !== undefined && window.quadrivue.starts === s && window.quadrivue.frames >= f,
    { timeout: WAIT_MS, polling: 10 },
    starts,
    frames,
  );
}

/** @param {import('puppeteer-core').Frame} frame */
async function axeViolations(frame) {
  await frame.evaluate(AXE);
  return frame.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// The embed code of the view after the keys "rr", as the page gives it.
let code = '';
/** @type {import('./lib/server.js').Server} */
let withoutCors;
/** @type {import('./lib/server.js').Server} */
let host;
const hostDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-embedding-'));
before(async () => {
  // The same site from a host that sends no CORS header, as many
  // self-hosted servers answer, and the host pages' own site.
  withoutCors = await startServer({ '/': WEB_DIR }, { cors: false });
  host = await startServer({ '/': hostDir });
});
after(async () => {
  await withoutCors?.close();
  await host?.close();
  fs.rmSync(hostDir, { recursive: true, force: true });
});

async function embedCode() {
  if (code !== '') return code;
  await served.withPage(
    '',
    async (page) => {
      await page.page.click('#view');
      await page.play([{ keys: 'rr' }]);
      await page.page.waitForFunction(() => window.quadrivue.linkEvents === 2);
      code = await page.page.$eval('#embed-code', (/** @type {HTMLInputElement} */ area) => area.value);
    },
    { firstFrame: true },
  );
  return code;
}

/**
 * A page of the host's own site that holds `snippet`, opened in a tab of
 * `width` x `height`; its frame, once the page in it has drawn its first
 * frames (unless `loads` is false).
 * @param {string} snippet
 * @param {{ name?: string, width?: number, height?: number, after?: string, loads?: boolean }} [options]
 */
async function hostPage(snippet, { name = 'course', width = 900, height = 900, after: below = '', loads = true } = {}) {
  fs.writeFileSync(
    path.join(hostDir, `${name}.html`),
    '<!DOCTYPE html><html lang="en"><title>A course page</title>' +
      '<style>body { margin: 0 } iframe { display: block }</style><main><p>The figure:</p>\n' +
      snippet +
      `\n${below}</main>\n`,
  );
  const page = await served.browser.newPage();
  /** @type {string[]} */
  const errors = [];
  page.on('pageerror', (error) => errors.push(error instanceof Error ? error.message : String(error)));
  page.on('console', (message) => {
    // The embedding page has no icon of its own, which is no fault of ours.
    const url = message.location()?.url ?? '';
    if (message.type() === 'error' && !/\/favicon\.ico$/.test(url)) errors.push(`${message.text()} (${url})`);
  });
  await page.setViewport({ width, height });
  await page.goto(`${host.origin}/${name}.html`, { waitUntil: 'load' });
  const frame = await page.waitForFrame((f) => f.url().includes('?embed'));
  if (loads) await waitIn(frame, 1, 3);
  return { page, frame, errors };
}

/** @param {string} snippet @param {number} width @param {number} height */
const sized = (snippet, width, height) =>
  snippet.replace(/width="\d+" height="\d+"/, `width="${width}" height="${height}"`);

describe('the embed code', () => {
  test('names the one-file page, its sandbox and its size', async () => {
    const snippet = await embedCode();
    const match = /^<iframe src="([^"]+)" title="[^"]+" width="640" height="480" [^>]*sandbox="([^"]+)"/.exec(snippet);
    assert.ok(match, snippet);
    const src = new URL(match[1].replace(/&amp;/g, '&'));
    assert.equal(`${src.origin}${src.pathname}${src.search}`, `${served.server?.origin}/quadrivue.html?embed`);
    assert.deepEqual(viewOfLink(src.href), { example: 'tovTrans1A.txt', events: [{ keys: 'rr' }] });
    assert.equal(match[2], SANDBOX);
  });
});

describe('embedded in a page of another site', () => {
  for (const [what, origin] of /** @type {[string, () => string][]} */ ([
    ['served to any origin', () => served.server?.origin ?? ''],
    ['on a host that sends no CORS header', () => withoutCors.origin],
  ])) {
    test(`the embed code runs as given, ${what}, with only its controls`, async () => {
      const snippet = (await embedCode()).replace(served.server?.origin ?? '', origin());
      const { page, frame, errors } = await hostPage(snippet);
      try {
        const expected = await render(tovTrans, [{ keys: 'rr' }]);
        assert.equal(await frame.$eval('#console', (pane) => pane.textContent), expected.stdout);

        // The sandbox is in force: no origin, and the worker's container
        // cannot even be looked at.
        const sandbox = await frame.evaluate(() => {
          let worker = 'reachable';
          try {
            void navigator.serviceWorker;
          } catch (error) {
            worker = error.name;
          }
          return { origin: self.origin, worker };
        });
        assert.deepEqual(sandbox, { origin: 'null', worker: 'SecurityError' });

        const seen = () =>
          frame.evaluate(() => {
            const all = ['#view', '#embed-menu-toggle', '#play', '#reset-view', '#embed-open', '#keys', '.masthead',
              '#collection', '#collection-text', '#console', '#save-picture', '#play-speed', '#link', '#embed-code',
              '[data-camera="orbit-left"]'];
            // More than the pixel that a part kept for assistive technology takes.
            return all.filter((selector) => {
              const box = document.querySelector(selector)?.getBoundingClientRect();
              return box !== undefined && box.width > 1 && box.height > 1;
            });
          });
        assert.deepEqual(await seen(), ['#view', '#embed-menu-toggle']);
        await frame.click('#embed-menu-toggle');
        assert.equal(await frame.$eval('#embed-menu-toggle', (b) => b.getAttribute('aria-expanded')), 'true');
        assert.deepEqual(await seen(), ['#view', '#embed-menu-toggle', '#play', '#reset-view', '#embed-open', '#keys']);
        assert.equal(await frame.$eval('#message', (m) => m.textContent), '');

        // A key of the pad, then Escape closes the menu, and a drag; then
        // Reset view: the camera back at its start, the keys kept.
        await frame.click('button[data-key="r"]');
        await waitIn(frame, 1, 4);
        await frame.focus('#reset-view');
        await page.keyboard.press('Escape');
        assert.equal(await frame.evaluate(() => document.activeElement?.id), 'embed-menu-toggle');
        assert.deepEqual(await seen(), ['#view', '#embed-menu-toggle']);
        const box = await (await frame.$('#view'))?.boundingBox();
        assert.ok(box);
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.down();
        await page.mouse.move(box.x + box.width / 2 + 30, box.y + box.height / 2 - 20, { steps: 1 });
        await page.mouse.up();
        await waitIn(frame, 1, 5);
        const full = new URL(await frame.$eval('#embed-open', (/** @type {HTMLAnchorElement} */ a) => a.href));
        assert.equal(`${full.origin}${full.pathname}${full.search}`, `${origin()}/quadrivue.html`);
        assert.deepEqual(viewOfLink(full.href).events[0], { keys: 'rrr' });
        await frame.click('#embed-menu-toggle');
        await frame.click('#reset-view');
        await waitIn(frame, 2, 4);
        const reset = await render(tovTrans, [{ keys: 'rrr' }]);
        assert.equal(await frame.$eval('#console', (pane) => pane.textContent), reset.stdout);
        assert.deepEqual(await axeViolations(frame), []);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }

  test('the view fills frames from 300 x 200 up, 4:3, and every control is in reach in the menu', async () => {
    const snippet = await embedCode();
    for (const [width, height] of [[300, 200], [320, 240], [800, 600], [1600, 1000], [400, 700]]) {
      const at = `${width} x ${height}`;
      const { page, frame, errors } = await hostPage(sized(snippet, width, height), {
        name: `sized-${width}-${height}`,
        width: width + 100,
        height: height + 200,
      });
      try {
        const layout = await frame.evaluate(() => {
          const rect = (/** @type {string} */ selector) => {
            const r = /** @type {Element} */ (document.querySelector(selector)).getBoundingClientRect();
            return { x: r.x, y: r.y, width: r.width, height: r.height };
          };
          return { view: rect('#view'), toggle: rect('#embed-menu-toggle'), frame: [innerWidth, innerHeight] };
        });
        const { view, toggle } = layout;
        assert.deepEqual(layout.frame, [width, height], at);
        assert.ok(Math.abs(view.width * 3 - view.height * 4) <= 4, `${at}: ${view.width} x ${view.height} is 4:3`);
        // The room is the frame less the button's row or column and the
        // page's margins of 2 pixels.
        const beside = toggle.x >= view.x + view.width;
        const room = beside ? [width - toggle.width - 6, height - 4] : [width - 4, height - toggle.height - 6];
        const fits = Math.min(room[0], (room[1] * 4) / 3);
        assert.ok(Math.abs(view.width - fits) <= 1.5, `${at}: the view is ${view.width} wide, the room ${room}`);
        assert.ok(toggle.width >= 44 && toggle.height >= 44, `${at}: the button is a finger's size`);
        for (const r of [view, toggle]) {
          assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height, `${at}: in the frame`);
        }

        // Open, every control of the menu can be scrolled to within the
        // frame, and used.
        await frame.click('#embed-menu-toggle');
        const unreachable = await frame.evaluate(() => {
          const far = [];
          for (const control of document.querySelectorAll('#embed-menu button, #embed-menu a')) {
            if (control.getClientRects().length === 0) continue;
            control.scrollIntoView({ block: 'nearest' });
            const r = control.getBoundingClientRect();
            if (r.width < 44 || r.height < 44 || r.x < 0 || r.y < 0 || r.right > innerWidth || r.bottom > innerHeight) {
              far.push(control.id || control.textContent);
            }
          }
          return far;
        });
        assert.deepEqual(unreachable, [], at);
        await frame.click('#play');
        assert.equal(await frame.$eval('#play', (b) => b.getAttribute('aria-pressed')), 'true', at);
        await frame.click('#play');
        assert.deepEqual(await axeViolations(frame), [], at);
        assert.deepEqual(errors, [], at);
      } finally {
        await page.close();
      }
    }
  });

  test('without allow-popups, Open in Quadrivue gives the address to copy', async () => {
    const snippet = (await embedCode()).replace(`sandbox="${SANDBOX}"`, 'sandbox="allow-scripts"');
    const { page, frame, errors } = await hostPage(sized(snippet, 320, 240), { name: 'strict', width: 400, height: 400 });
    try {
      await frame.click('#embed-menu-toggle');
      await frame.click('#embed-open');
      await frame.waitForFunction(() => !(/** @type {HTMLElement} */ (document.querySelector('#embed-address')).hidden));
      const shown = await frame.evaluate(() => {
        const field = /** @type {HTMLInputElement} */ (document.querySelector('#embed-address-url'));
        return {
          note: document.querySelector('#embed-open-note')?.textContent,
          role: document.querySelector('#embed-open-note')?.getAttribute('role'),
          address: field.value,
          focused: document.activeElement === field,
          selected: field.value.slice(field.selectionStart ?? 0, field.selectionEnd ?? 0) === field.value,
          link: /** @type {HTMLAnchorElement} */ (document.querySelector('#embed-open')).href,
          copy: document.querySelector('#embed-address-copy')?.textContent,
        };
      });
      assert.deepEqual(shown, {
        note: "This frame may not open a window: copy the view's address and open it in a tab of its own.",
        role: 'status',
        address: shown.link,
        focused: true,
        selected: true,
        link: shown.link,
        copy: 'Copy',
      });
      assert.deepEqual(viewOfLink(shown.address).events[0], { keys: 'rr' });
      assert.deepEqual(await axeViolations(frame), []);
      // The browser's own word on the refusal.
      assert.deepEqual(errors.filter((error) => !/^Blocked opening .* in a new window because the request was made in a sandboxed frame/.test(error)), []);
    } finally {
      await page.close();
    }
  });

  test('with the sandbox it names, Open in Quadrivue opens the view in a window of its own', async () => {
    const { page, frame, errors } = await hostPage(await embedCode(), { name: 'opens' });
    try {
      await frame.click('#embed-menu-toggle');
      const opened = served.browser?.waitForTarget((t) => t.url().includes('/quadrivue.html#view='));
      await frame.click('#embed-open');
      const target = await opened;
      assert.ok(target);
      assert.deepEqual(viewOfLink(target.url()).events[0], { keys: 'rr' });
      const tab = await target.page();
      assert.equal(await tab?.evaluate(() => window.opener), null);
      await tab?.close();
      assert.equal(await frame.$eval('#embed-address', (a) => /** @type {HTMLElement} */ (a).hidden), true);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test("the frame's start leaves the host page's focus where it is", async () => {
    const { page, frame, errors } = await hostPage(await embedCode(), {
      name: 'focused',
      after: '<label>Notes <input id="notes" autofocus></label>',
    });
    try {
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'notes');
      assert.equal(await frame.evaluate(() => document.hasFocus()), false);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('the wheel over the view scrolls the host page until the view has the focus, or with Ctrl', async () => {
    const { page, frame, errors } = await hostPage(sized(await embedCode(), 400, 300), {
      name: 'long',
      width: 600,
      height: 500,
      after: '<div style="height: 3000px">More of the course.</div>',
    });
    try {
      const box = await (await frame.$('#view'))?.boundingBox();
      assert.ok(box);
      const frames = () => frame.evaluate(() => window.quadrivue.frames);
      const scrolled = () => page.evaluate(() => scrollY);
      const drawn = await frames();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.wheel({ deltaY: 200 });
      await page.waitForFunction(() => scrollY > 0, { timeout: WAIT_MS });
      assert.equal(await frames(), drawn, 'not zoomed');

      // Ctrl held: the view zooms, the page stays.
      await page.evaluate(() => scrollTo(0, 0));
      const at = await scrolled();
      const box2 = box;
      await page.mouse.move(box2.x + box2.width / 2, box2.y + box2.height / 2);
      await page.keyboard.down('Control');
      await page.mouse.wheel({ deltaY: 100 });
      await page.keyboard.up('Control');
      await frame.waitForFunction((n) => window.quadrivue.frames > n, { timeout: WAIT_MS }, drawn);
      assert.equal(await scrolled(), at);

      // Clicked, the view takes the wheel.
      await page.mouse.click(box2.x + box2.width / 2, box2.y + box2.height / 2);
      const clicked = await frames();
      await page.mouse.wheel({ deltaY: 100 });
      await frame.waitForFunction((n) => window.quadrivue.frames > n, { timeout: WAIT_MS }, clicked);
      assert.equal(await scrolled(), at);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('the served page in a frame without an origin, on a host that sends no CORS header, says what the host must send', async () => {
    const snippet = (await embedCode())
      .replace(served.server?.origin ?? '', withoutCors.origin)
      .replace('/quadrivue.html?embed', '/index.html?embed');
    const { page, frame } = await hostPage(snippet, { name: 'refused', loads: false });
    try {
      await frame.waitForFunction(() => document.querySelector('#message')?.textContent !== '', { timeout: WAIT_MS });
      assert.equal(
        await frame.$eval('#message', (m) => m.textContent),
        "The viewer's files could not be loaded into this frame, which has no origin of its own: " +
          'the site must send them with the header Access-Control-Allow-Origin: *. Or embed ' +
          'quadrivue.html?embed, the viewer in one file, which needs no header.',
      );
      const box = await frame.$eval('#message', (m) => {
        const r = m.getBoundingClientRect();
        return { x: r.x, y: r.y, right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight };
      });
      assert.ok(box.x >= 0 && box.y >= 0 && box.right <= box.width && box.bottom <= box.height && box.bottom > box.y,
        `on screen in the frame: ${JSON.stringify(box)}`);
    } finally {
      await page.close();
    }
  });
});
