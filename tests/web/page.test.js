// The page as a user meets it: it loads cleanly with the view focused, a
// bad URL parameter is one message and leaves the page working, and
// choosing a collection (the chooser, the file input, a dropped file)
// starts the viewer afresh on it, exactly as the desktop starts on that file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, test } from 'node:test';
import { EXAMPLES, FIXTURES } from './lib/collections.js';
import { WAIT_MS, ViewerPage } from './lib/page.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';


const served = servedPage();

const { withPage } = served;

// The viewer starts afresh on `file`: start number `starts`, its echo and
// its first frame only, whatever was drawn before.
/** @param {ViewerPage} page @param {number} starts @param {string} file */
async function assertFreshStart(page, starts, file) {
  const expected = await render(fs.readFileSync(file));
  await page.waitFor(starts, 1);
  assert.equal(await page.console(), expected.stdout);
  assert.equal(await page.text('#diagnostics'), expected.stderr);
  assert.deepEqual(await page.state(), { starts, frames: 1 });
}

// Presses r on the default example's start: its frame is the second, the
// renderer's for that key alone, so nothing before it drew a frame.
/** @param {ViewerPage} page */
async function assertROnTheStartFrame(page) {
  await page.pressKey('r');
  await page.waitFor(1, 2);
  const expected = await render(fs.readFileSync(path.join(EXAMPLES, 'tovTrans1A.txt')), [
    { keys: 'r' },
  ]);
  assert.equal(await page.console(), expected.stdout);
  assert.deepEqual(await page.state(), { starts: 1, frames: 2 });
}

const SHIPPED = fs
  .readdirSync(EXAMPLES)
  .filter((name) => name.endsWith('.txt'))
  .sort();

describe('loading', () => {
  test('the page loads without an error and with the view focused', async () => {
    await withPage('', async (page) => {
      await assertFreshStart(page, 1, path.join(EXAMPLES, 'tovTrans1A.txt'));
      assert.equal(await page.page.evaluate(() => document.activeElement?.id), 'view');
      assert.equal(await page.text('#message'), '');
      const size = await page.page.$eval('#view', (/** @type {HTMLCanvasElement} */ c) => [c.width, c.height]);
      assert.deepEqual(size, [800, 600]);
      const box = await page.canvasBox();
      assert.deepEqual([box.width, box.height], [800, 600], 'shown at one CSS pixel a pixel');
      assert.deepEqual(page.errors, []);
    });
  });

  test('the chooser offers every shipped example by file name', async () => {
    await withPage('', async (page) => {
      const options = await page.page.$$eval('#collection option', (all) => all.map((o) => o.value));
      for (const name of SHIPPED) assert.ok(options.includes(name), `${name} in ${options}`);
    });
  });
});

describe('keys that are no character', () => {
  // The arrows and Page Up / Page Down are the page's camera keys
  // (camera.test.js).
  test('function keys, Home, End and modifiers alone draw nothing', async () => {
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      /** @type {import('puppeteer-core').KeyInput[]} */
      const keys = ['F2', 'Home', 'End', 'Insert', 'Shift', 'Control', 'Alt'];
      for (const key of keys) {
        await page.page.keyboard.press(key);
      }
      await assertROnTheStartFrame(page);
      assert.deepEqual(page.errors, []);
    });
  });
});

describe('the view keeps the mouse and the keys', () => {
  test("the browser's own uses of the buttons are kept off the view", async () => {
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      // Seen after the page's own handlers: whether the browser may act.
      await page.page.evaluate(() => {
        window.defaults = [];
        for (const type of ['mousedown', 'contextmenu', 'auxclick']) {
          window.addEventListener(type, (e) => {
            const { button } = /** @type {MouseEvent} */ (e);
            if (/** @type {Element} */ (e.target).id === 'view') {
              window.defaults.push([type, button, e.defaultPrevented]);
            }
          });
        }
      });
      await page.drag('right', 0, -10);
      await page.drag('middle', 0, 0);
      const seen = await page.page.evaluate(() => window.defaults);
      assert.ok(
        seen.some(([type]) => type === 'contextmenu'),
        `a context menu was asked for: ${JSON.stringify(seen)}`,
      );
      assert.ok(seen.some(([type, button]) => type === 'mousedown' && button === 1));
      for (const [type, button, prevented] of seen) {
        assert.ok(prevented, `${type} of button ${button} is left to the browser`);
      }
    });
  });

  test('a click on the view gives it the keys back', async () => {
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      await page.page.focus('#collection');
      const box = await page.canvasBox();
      // A click without motion draws no frame.
      await page.page.mouse.click(box.x + 200, box.y + 150);
      await assertROnTheStartFrame(page);
    });
  });
});

describe('the console pane', () => {
  const atNewest = (/** @type {ViewerPage} */ page) =>
    page.page.$eval('#console', (e) => e.scrollTop + e.clientHeight >= e.scrollHeight - 2);
  const nextFrame = (/** @type {ViewerPage} */ page) =>
    page.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));

  test('follows the newest line, and stays where the reader scrolled to', async () => {
    await withPage(`?keys=${'rf'.repeat(50)}`, async (page) => {
      await page.waitFor(1, 101);
      await nextFrame(page);
      assert.ok(await page.page.$eval('#console', (e) => e.scrollHeight > e.clientHeight));
      assert.ok(await atNewest(page), 'at the newest line');
      await page.page.$eval('#console', (e) => {
        e.scrollTop = 0;
      });
      await nextFrame(page);
      await page.pressKey('r');
      await page.waitFor(1, 102);
      await nextFrame(page);
      assert.equal(await page.page.$eval('#console', (e) => e.scrollTop), 0);
      await page.page.$eval('#console', (e) => {
        e.scrollTop = e.scrollHeight;
      });
      await nextFrame(page);
      await page.pressKey('f');
      await page.waitFor(1, 103);
      await nextFrame(page);
      assert.ok(await atNewest(page), 'following again');
    });
  });
});

describe('what the console holds can be taken away', () => {
  test('the download is the console text', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-download-'));
    try {
      await withPage('?keys=rc', async (page) => {
        await page.waitFor(1, 3);
        const cdp = await page.page.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
        await page.page.click('#download');
        const deadline = Date.now() + WAIT_MS;
        /** @type {string[]} */
        let names = [];
        while (Date.now() < deadline) {
          names = fs.readdirSync(dir).filter((n) => !n.endsWith('.crdownload'));
          if (names.length > 0) break;
          await new Promise((done) => setTimeout(done, 20));
        }
        assert.equal(names.length, 1, 'one file downloaded');
        const text = fs.readFileSync(path.join(dir, names[0]), 'latin1');
        assert.equal(text, await page.console());
      });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  async function clipboardText() {
    const reader = await served.browser.newPage();
    try {
      await reader.goto(`${served.server.origin}/index.html`, { waitUntil: 'load' });
      return await reader.evaluate(() => navigator.clipboard.readText());
    } finally {
      await reader.close();
    }
  }

  // Without the clipboard API (a page served over plain HTTP from another
  // host has none) the page copies the text another way.
  for (const api of [true, false]) {
    const name = `the copy is the console text${api ? '' : ', without the clipboard API'}`;
    test(name, async () => {
      const context = served.browser.defaultBrowserContext();
      await context.overridePermissions(served.server.origin, [
        'clipboard-read',
        'clipboard-write',
        'clipboard-sanitized-write',
      ]);
      const page = await served.browser.newPage();
      try {
        if (!api) {
          await page.evaluateOnNewDocument(() =>
            Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined }),
          );
        }
        await page.setViewport({ width: 1400, height: 1100 });
        await page.goto(`${served.server.origin}/index.html?keys=lx`, { waitUntil: 'load' });
        const viewer = new ViewerPage(page);
        await viewer.waitFor(1, 3);
        await page.click('#copy');
        assert.equal(await clipboardText(), await viewer.console());
      } finally {
        await page.close();
      }
    });
  }

  // A browser that copies neither way (no clipboard API, the copy command
  // refused) leaves the clipboard as it was: both buttons say so.
  test('a copy the browser refuses is not called copied', async () => {
    const page = await served.browser.newPage();
    try {
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined });
        Document.prototype.execCommand = () => false;
      });
      await page.setViewport({ width: 1400, height: 1100 });
      await page.goto(`${served.server.origin}/index.html?keys=lx`, { waitUntil: 'load' });
      const viewer = new ViewerPage(page);
      await viewer.waitFor(1, 3);
      await page.waitForFunction(() => document.getElementById('link').hasAttribute('href'));
      for (const button of ['#copy', '#copy-link']) {
        const label = await viewer.text(button);
        await page.click(button);
        await page.waitForFunction(
          (b, l) => document.querySelector(b).textContent !== l,
          {},
          button,
          label,
        );
        assert.equal(await viewer.text(button), 'Could not copy', button);
      }
      assert.deepEqual(viewer.errors, []);
    } finally {
      await page.close();
    }
  });
});

// Each of these is one message on the page, no exception, and a page that
// still starts on a file the user then chooses.
const SHOWS_DEFAULT = ', so the viewer shows tovTrans1A.txt.';
const NOT_HERE = 'is neither a shipped example nor a relative address on this site';
const BAD_PARAMETERS = [
  [
    'a collection that is not shipped',
    `?collection=${encodeURIComponent('no_such_example.txt')}`,
    `The collection "no_such_example.txt" could not be loaded (HTTP 404)${SHOWS_DEFAULT}`,
  ],
  [
    'a relative URL that is not there',
    `?collection=${encodeURIComponent('own/missing.txt')}`,
    `The collection "own/missing.txt" could not be loaded (HTTP 404)${SHOWS_DEFAULT}`,
  ],
  [
    'a collection on another site',
    `?collection=${encodeURIComponent('https://example.com/a.txt')}`,
    `The collection "https://example.com/a.txt" ${NOT_HERE}${SHOWS_DEFAULT}`,
  ],
  [
    'a scheme-relative URL to another site',
    `?collection=${encodeURIComponent('//example.com/a.txt')}`,
    `The collection "//example.com/a.txt" ${NOT_HERE}${SHOWS_DEFAULT}`,
  ],
  ['an empty collection', '?collection=', `The collection parameter is empty${SHOWS_DEFAULT}`],
  [
    'a key that is no 8-bit character',
    `?keys=${encodeURIComponent('r\u20acr')}`,
    'The keys parameter may hold only ASCII characters, and "\u20ac" (U+20AC) is not one, ' +
      'so no keys were pressed.',
  ],
  [
    'a NUL among the keys',
    '?keys=r%00r',
    'The keys parameter holds NUL (U+0000), for which the viewer has no key, so no keys were pressed.',
  ],
];

describe('a bad URL parameter', () => {
  for (const [name, query, expected] of BAD_PARAMETERS) {
    test(name, async () => {
      await withPage(query, async (page) => {
        await page.page.waitForFunction(
          () => (document.querySelector('#message')?.textContent ?? '').trim() !== '',
          { timeout: WAIT_MS, polling: 10 },
        );
        const message = (await page.text('#message')).trim();
        assert.ok(!message.includes('\n'), `one message: ${JSON.stringify(message)}`);
        assert.equal(message, expected);
        assert.deepEqual(
          page.errors.filter((e) => e.startsWith('exception')),
          [],
        );
        assert.ok(!served.server.requests.some((r) => r.includes('example.com')));
        const before = (await page.state())?.starts ?? 0;
        const file = path.join(EXAMPLES, 'rotation_zq.txt');
        await page.uploadFile(file);
        await assertFreshStart(page, before + 1, file);
        // A missing collection's 404 is in the browser's console.
      }, { expectErrors: true });
    });
  }
});

// Each start has a WebGL context of its own: the replaced one's is let go
// of at once, so the browser never has to drop its oldest.
describe('rapid restarts', () => {
  // A link's fragment, packed as the page packs it.
  const link = (/** @type {object} */ view) => `#view=${zlib.deflateRawSync(JSON.stringify(view)).toString('base64url')}`;
  const RESTARTS = [
    {
      name: '40 Applies at once',
      starts: 41,
      restart: (/** @type {ViewerPage} */ page) =>
        page.page.evaluate(() => {
          for (let k = 0; k < 40; ++k) document.getElementById('apply').click();
        }),
    },
    {
      name: '20 links opened one after another',
      starts: 21,
      restart: async (/** @type {ViewerPage} */ page) => {
        for (let k = 1; k <= 20; ++k) {
          const view = { example: 'tovTrans1A.txt', events: [{ keys: 'r'.repeat(k) }] };
          await page.page.evaluate((/** @type {string} */ hash) => (location.hash = hash), link(view));
          await page.page.waitForFunction((s) => window.quadrivue.starts === s, {}, k + 1);
        }
      },
    },
  ];
  for (const { name, starts, restart } of RESTARTS) {
    test(`${name}: no context lost`, async () => {
      await withPage('', async (page) => {
        /** @type {string[]} */
        const said = [];
        page.page.on('console', (message) => said.push(message.text()));
        await page.waitFor(1, 1);
        await restart(page);
        await page.waitFor(starts, 1);
        assert.deepEqual(said.filter((text) => /WebGL context/.test(text)), []);
      });
    });
  }
});

describe('choosing a collection starts afresh', () => {
  // Keys, toggles and drags first, so that nothing of them may survive.
  /** @param {ViewerPage} page */
  async function changeEverything(page) {
    await page.waitFor(1, 1);
    await page.play([{ keys: 'rrc>>lx' }, { orbit: [50, 20] }, { zoom: 30 }, { pan: [-30, 0] }]);
  }

  test('with the file input', async () => {
    await withPage('', async (page) => {
      await changeEverything(page);
      const damaged = path.join(FIXTURES, 'letter_in_record.txt');
      await page.uploadFile(damaged);
      await assertFreshStart(page, 2, damaged);
      const file = path.join(EXAMPLES, 'stepped_scale.txt');
      await page.uploadFile(file);
      await assertFreshStart(page, 3, file);
      assert.deepEqual(page.errors, []);
    });
  });

  test('with the chooser', async () => {
    await withPage('', async (page) => {
      await changeEverything(page);
      await page.page.select('#collection', 'rotation_xq.txt');
      await assertFreshStart(page, 2, path.join(EXAMPLES, 'rotation_xq.txt'));
      assert.deepEqual(page.errors, []);
    });
  });

  test('with a file dropped on the page', async () => {
    await withPage('', async (page) => {
      await changeEverything(page);
      const file = path.join(FIXTURES, 'octal_and_hex_codes.txt');
      const box = await page.canvasBox();
      await page.dropFile(file, { x: box.x + 100, y: box.y + 100 });
      await assertFreshStart(page, 2, file);
      assert.deepEqual(page.errors, []);
    });
  });

  // Listeners of the runtime on the window or the document would hold its
  // instance: none are left there, so that restarts keep no instance alive.
  test('leaves the listeners of one instance on the window and the document', async () => {
    await withPage('', async (page) => {
      await page.waitFor(1, 1);
      // The code editor, loaded after the first frame, keeps its own
      // listeners for the page's life: counted from once it is in place.
      await page.page.waitForSelector('.cm-content#collection-text', { timeout: 20000 });
      const cdp = await page.page.createCDPSession();
      const listeners = async () => {
        /** @type {{ window: string[], document: string[] }} */
        const types = { window: [], document: [] };
        /** @type {('window' | 'document')[]} */
        const targets = ['window', 'document'];
        for (const target of targets) {
          const { result } = await cdp.send('Runtime.evaluate', { expression: target });
          const found = await cdp.send('DOMDebugger.getEventListeners', {
            objectId: result.objectId,
          });
          types[target] = found.listeners.map((l) => l.type).sort();
        }
        return types;
      };
      const first = await listeners();
      // Neither emscripten's Browser.init (pointer lock) nor its GLUT (keys,
      // the mouse, touch) has left one.
      assert.deepEqual(first.document.filter((type) => type.includes('pointerlock')), []);
      for (const type of ['keyup', 'mousewheel', 'DOMMouseScroll', 'touchstart']) {
        assert.ok(!first.window.includes(type), type);
      }
      const names = ['rotation_xq.txt', 'tovTrans1A.txt', 'rotation_xq.txt'];
      for (const [k, name] of names.entries()) {
        await page.page.select('#collection', name);
        await page.waitFor(2 + k, 1);
      }
      assert.deepEqual(await listeners(), first);
    });
  });
});
