// The page for everyone, as axe-core and a user see it: no violation of
// axe's default rules in five states (a laptop and a phone at start, after a
// record is added, a collection that cannot be loaded, a dark colour
// scheme) nor with the key table open; the status region's words after a
// change, at most a few times a second; controls with nothing to act on
// disabled; the focus always visible; the view white in a dark scheme.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { waitForRecords } from './lib/editor.js';
import { LAPTOP, PHONE } from './lib/page.js';
import { servedPage } from './lib/served_page.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe's violations of its default rules, each as "rule: target, ...".
/** @param {ViewerPage} page */
async function axeViolations(page) {
  await page.page.evaluate(AXE);
  const violations = await page.page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  return violations;
}

/** @type {[string, string, import('puppeteer-core').Viewport, (page: any) => Promise<void>, import('puppeteer-core').MediaFeature[]?][]} */
const STATES = [
  ['a laptop at start', '', LAPTOP, async () => {}],
  ['a phone at start', '', PHONE, async () => {}],
  [
    'after a record is added',
    '',
    LAPTOP,
    async (page) => {
      await page.page.click('#add-record');
      await page.waitFor(2, 1);
      await waitForRecords(page);
    },
  ],
  [
    'a collection that cannot be loaded',
    '?collection=own/missing.txt',
    PHONE,
    async (page) => {
      await page.page.waitForFunction(() => document.getElementById('message').textContent !== '');
    },
  ],
  [
    'a dark colour scheme',
    '',
    PHONE,
    async () => {},
    [{ name: 'prefers-color-scheme', value: 'dark' }],
  ],
  [
    'the key table open',
    '',
    LAPTOP,
    async (page) => {
      await page.page.click('#show-keys');
    },
  ],
];

describe('axe finds no violation', () => {
  for (const [name, query, viewport, then, media = []] of STATES) {
    test(name, async () => {
      await served.withPage(
        query,
        async (page) => {
          await waitForRecords(page);
          await then(page);
          assert.deepEqual(await axeViolations(page), []);
        },
        {
          viewport,
          firstFrame: true,
          expectErrors: query !== '',
          before: (tab) => tab.emulateMediaFeatures(media),
        },
      );
    });
  }
});

describe('the view in words and for the keyboard', () => {
  test('the status region says the step, the vector and the meridian, throttled', async () => {
    await served.withPage(
      '',
      async (page) => {
        const status = '#view-status';
        assert.equal(await page.page.$eval(status, (e) => e.getAttribute('role')), 'status');
        await page.page.evaluate(() => {
          window.statusChanges = 0;
          new MutationObserver(() => ++window.statusChanges).observe(
            document.getElementById('view-status'),
            { childList: true, characterData: true, subtree: true },
          );
        });
        await page.page.focus('#view');
        const started = await page.page.evaluate(() => performance.now());
        await page.play([{ keys: '>>>>>>>>>>oooooooooowwwwwwwwwwddddddddddq' }]);
        await page.page.waitForFunction(
          (words) => document.getElementById('view-status').textContent === words,
          {},
          'The view: global step 10, projection vector (0.6, 1.3, -0.8, 1.5), hyper-meridian 11 of 15.',
        );
        const [changes, took] = await page.page.evaluate(
          (t0) => [window.statusChanges, performance.now() - t0],
          started,
        );
        // Four a second at most, and the last frame's words at the end.
        assert.ok(changes <= 2 + took / 250, `${changes} changes in ${took} ms for 41 frames`);
        await page.pressKey('c');
        await page.page.waitForFunction(() =>
          document.getElementById('view-status').textContent.includes('with the axes off'),
        );
      },
      { firstFrame: true },
    );
  });

  test('the focus is visible on every control reached by Tab', async () => {
    await served.withPage(
      '',
      async (page) => {
        await waitForRecords(page);
        const seen = [];
        for (let i = 0; i < 40; ++i) {
          await page.page.keyboard.press('Tab');
          const focus = await page.page.evaluate(() => {
            const e = document.activeElement;
            const style = getComputedStyle(e);
            return {
              name: e.id || e.getAttribute('aria-label') || e.textContent.trim().slice(0, 20),
              outline: style.outlineStyle === 'none' ? 0 : parseFloat(style.outlineWidth),
            };
          });
          seen.push(focus);
        }
        const unseen = seen.filter((f) => f.outline < 2).map((f) => f.name);
        assert.deepEqual(unseen, []);
      },
      { viewport: LAPTOP, firstFrame: true },
    );
  });

  test('? shows the key table over the page, Escape closes it and gives the focus back', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.focus('#view');
        await page.page.keyboard.press('?');
        assert.ok(await page.page.$eval('#key-help', (/** @type {HTMLDialogElement} */ d) => d.open));
        assert.ok(await page.page.$eval('#key-help', (d) => d.contains(document.getElementById('key-table'))));
        await page.page.keyboard.press('Escape');
        assert.equal(await page.page.$eval('#key-help', (/** @type {HTMLDialogElement} */ d) => d.open), false);
        // The dialog's close event, which puts the table back, is a task of its own after Escape.
        await page.page.waitForFunction(() => document.querySelector('.help').contains(document.getElementById('key-table')), {
          timeout: 5000,
        });
        assert.equal(await page.page.evaluate(() => document.activeElement.id), 'view');
        // The ? never reached the viewer: no frame for it.
        assert.deepEqual(await page.state(), { starts: 1, frames: 1 });
      },
      { firstFrame: true },
    );
  });

  test('the view stays white in a dark colour scheme', async () => {
    await served.withPage(
      '',
      async (page) => {
        const [body, view] = await page.page.evaluate(() => [
          getComputedStyle(document.body).backgroundColor,
          getComputedStyle(document.getElementById('view')).backgroundColor,
        ]);
        assert.notEqual(body, 'rgb(244, 244, 242)');
        assert.equal(view, 'rgb(255, 255, 255)');
        const png = await page.bufferPng();
        assert.ok(png.length > 0);
      },
      {
        firstFrame: true,
        before: (tab) => tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]),
      },
    );
  });
});

describe('controls with nothing to act on are disabled', () => {
  const VIEWER_CONTROLS = [
    '#play',
    '#record',
    '#save-picture',
    '#reset-view',
    'button[data-camera="zoom-in"]',
    '#keys button[data-key="q"]',
  ];
  const disabled = (/** @type {ViewerPage} */ page) =>
    page.page.evaluate(
      (/** @type {string[]} */ selectors) => selectors.map((s) => /** @type {HTMLButtonElement} */ (document.querySelector(s)).disabled),
      VIEWER_CONTROLS,
    );

  // What the message says is in messages.test.js.
  test('a viewer whose program cannot be loaded: disabled', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.waitForFunction(() => document.getElementById('message').textContent !== '');
        assert.deepEqual(await disabled(page), VIEWER_CONTROLS.map(() => true));
      },
      {
        expectErrors: true,
        before: async (tab) => {
          await tab.setRequestInterception(true);
          tab.on('request', (request) => {
            if (request.url().endsWith('/quadrivue.wasm')) request.respond({ status: 404, body: '' });
            else request.continue();
          });
        },
      },
    );
  });

  test('a viewer that draws: enabled', async () => {
    await served.withPage(
      '',
      async (page) => {
        assert.deepEqual(await disabled(page), VIEWER_CONTROLS.map(() => false));
      },
      { firstFrame: true },
    );
  });
});
