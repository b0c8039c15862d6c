// The page driven by a script: window.quadrivue's calls give the console
// that quadrivue-render prints for the same events, the view's state, its
// picture and its link, and refuse bad arguments with a sentence; an
// embedded page answers the messages of the origins its address names, and
// no others.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { PNG } from 'pngjs';
import { EXAMPLES } from './lib/collections.js';
import { viewOfLink } from './lib/editor.js';
import { WAIT_MS } from './lib/page.js';
import { render, REPO } from './lib/renderer.js';
import { reportOf } from './lib/reports.js';
import { servedPage } from './lib/served_page.js';
import { pageModule } from './lib/site.js';
import { startServer } from './lib/server.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */
/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */
/** @typedef {[string, ...unknown[]]} Call */

/** @type {typeof import('../../build-web/page/shared_facts.js')} */
const { kMaxDragPixels } = await pageModule('shared_facts.js');

const served = servedPage();
const example = (/** @type {string} */ name) => fs.readFileSync(path.join(EXAMPLES, name));
const records = (/** @type {Buffer} */ bytes) => Number(reportOf(bytes.toString('latin1')).count.text);
// A collection of the script's own, with a character beyond ASCII, which
// goes to the viewer as UTF-8.
const OWN_TEXT = `${example('stepped_rotation.txt').toString('utf8')}% caf\u00e9\n`;

// Makes the calls in the page all at once, without waiting for one before
// the next, and resolves to what each resolved to.
/** @param {ViewerPage} page @param {Call[]} calls @returns {Promise<unknown[]>} */
function callAll(page, calls) {
  return page.page.evaluate(
    (/** @type {Call[]} */ all) =>
      Promise.all(all.map(([name, ...args]) => /** @type {any} */ (window.quadrivue)[name](...args))),
    calls,
  );
}

/**
 * Each session: the page's address, the calls made, and the collection and
 * events that quadrivue-render is given for the same console.
 * @type {{ name: string, query: string, calls: Call[], collection: Buffer, events: ViewerEvent[] }[]}
 */
const SESSIONS = [
  {
    // Made before the first frame, after the link's keys: they wait for both.
    name: 'keys and every drag, on the keys of the address',
    query: '?keys=rr',
    calls: [['press', 'X>'], ['orbit', 40, -30], ['pan', -25, 12], ['zoom', 30], ['press', 'q'], ['zoom', 150]],
    collection: example('tovTrans1A.txt'),
    events: [{ keys: 'rrX>' }, { orbit: [40, -30] }, { pan: [-25, 12] }, { zoom: 30 }, { keys: 'q' }, { zoom: 150 }],
  },
  {
    name: 'a shipped example loaded, then drags at the bound',
    query: '',
    calls: [
      ['press', 'r'],
      ['load', { example: 'rotation_xq.txt' }],
      ['press', '>>>'],
      ['orbit', -kMaxDragPixels, kMaxDragPixels],
      ['zoom', -kMaxDragPixels],
    ],
    collection: example('rotation_xq.txt'),
    events: [{ keys: '>>>' }, { orbit: [-kMaxDragPixels, kMaxDragPixels] }, { zoom: -kMaxDragPixels }],
  },
  {
    name: 'a text of its own loaded, then keys and a pan',
    query: '',
    calls: [['load', { text: OWN_TEXT, name: 'mine.txt' }], ['press', 'b>\x1b<'], ['pan', 10, 0], ['press', '']],
    collection: Buffer.from(OWN_TEXT, 'utf8'),
    events: [{ keys: 'b>\x1b<' }, { pan: [10, 0] }],
  },
];

// The step and the projection vector of the report's last frame, as the
// viewer's floats that its numbers name.
/** @param {string} report */
function lastReported(report) {
  const frame = report.slice(report.lastIndexOf('Start Draw'));
  const step = /^GLOBAL STEP (\S+)$/m.exec(frame);
  const vector = /^Projection Vector \(x,y,z,q\) \((.*)\)$/m.exec(frame);
  return { step: Number(step[1]), projectionVector: vector[1].split(' , ').map((x) => Math.fround(Number(x))) };
}

describe('the page driven by its script API', () => {
  for (const session of SESSIONS) {
    test(`the console is the renderer's: ${session.name}`, async () => {
      await served.withPage(session.query, async (page) => {
        const results = await callAll(page, session.calls);
        const expected = await render(session.collection, session.events);
        const report = await page.page.evaluate(() => window.quadrivue.report());
        assert.equal(report, expected.stdout);
        assert.equal(await page.console(), expected.stdout);
        // Each action resolves to the view it left.
        const view = await page.page.evaluate(() => window.quadrivue.view());
        assert.deepEqual(view, { ...lastReported(expected.stdout), records: records(session.collection) });
        assert.deepEqual(results[results.length - 1], view);
      });
    });
  }

  test('the view is the viewer\'s floats exactly, with the axes off too', async () => {
    await served.withPage('', async (page) => {
      const views = await callAll(page, [['view'], ['press', 'qqq'], ['press', 'c>>']]);
      const f = Math.fround;
      const start = { step: 0, projectionVector: [0.5, f(0.3), f(0.2), 1.5], records: records(example('tovTrans1A.txt')) };
      assert.deepEqual(views[0], start);
      // q raises x by the float nearest 0.1, in float arithmetic.
      let x = 0.5;
      for (let i = 0; i < 3; ++i) x = f(x + f(0.1));
      assert.deepEqual(views[1], { ...start, projectionVector: [x, f(0.3), f(0.2), 1.5] });
      // With the axes off the report says neither; the view still does.
      const report = await page.page.evaluate(() => window.quadrivue.report());
      assert.doesNotMatch(report.slice(report.lastIndexOf('Start Draw')), /GLOBAL STEP/);
      assert.deepEqual(views[2], { ...start, step: 2, projectionVector: [x, f(0.3), f(0.2), 1.5] });
    });
  });

  test('the picture is the canvas\'s, and the link opens the same view', async () => {
    await served.withPage('', async (page) => {
      const picture = await page.page.evaluate(async () => {
        await window.quadrivue.press('>>');
        await window.quadrivue.orbit(30, 0);
        const blob = await window.quadrivue.picture();
        return { type: blob.type, bytes: Array.from(new Uint8Array(await blob.arrayBuffer())) };
      });
      assert.equal(picture.type, 'image/png');
      const png = PNG.sync.read(Buffer.from(picture.bytes));
      const canvas = PNG.sync.read(await page.bufferPng());
      assert.deepEqual([png.width, png.height], [800, 600]);
      assert.ok(png.data.equals(canvas.data), 'the picture is the drawing buffer');

      const link = await page.page.evaluate(() => window.quadrivue.link());
      const url = new URL(link);
      assert.equal(`${url.origin}${url.pathname}${url.search}`, `${served.server.origin}/index.html`);
      /** @type {ViewerEvent[]} */
      const events = [{ keys: '>>' }, { orbit: [30, 0] }];
      assert.deepEqual(viewOfLink(link), { example: 'tovTrans1A.txt', events });
      const expected = await render(example('tovTrans1A.txt'), events);
      await served.withPage(url.hash, async (again) => {
        await again.waitFor(1, 4);
        assert.equal(await again.console(), expected.stdout);
      });
    });
  });

  test('listeners: every frame, each start, and a start that cannot draw', async () => {
    await served.withPage(
      '',
      async (page) => {
        const told = await page.page.evaluate(async () => {
          const q = window.quadrivue;
          /** @type {unknown[]} */
          const seen = [];
          const offFrame = q.on('frame', (detail) => seen.push(['frame', detail.starts, detail.frames]));
          const offStart = q.on('start', (detail) => seen.push(['start', detail.starts, detail.collection]));
          q.on('error', (detail) => seen.push(['error', detail.message]));
          // A listener's own fault is no one else's.
          q.on('frame', () => {
            throw new Error('a listener that fails');
          });
          await q.press('rr');
          await q.load({ example: 'rotation_xq.txt' });
          await q.zoom(5);
          offFrame();
          offStart();
          await q.press('r');
          await q.load({ example: 'tovTrans1A.txt' });
          return seen;
        });
        assert.deepEqual(told, [
          ['frame', 1, 2],
          ['frame', 1, 3],
          ['start', 2, 'rotation_xq.txt'],
          ['frame', 2, 1],
          ['frame', 2, 2],
        ]);
        assert.deepEqual(page.errors, Array(6).fill('exception: Uncaught Error: a listener that fails'));
        page.errors.length = 0;
      },
      { firstFrame: true },
    );
  });

  test('a start that cannot draw: load rejects with the page\'s sentence, and so does what waits on it', async () => {
    await served.withPage(
      '',
      async (page) => {
        const outcome = await page.page.evaluate(async () => {
          const q = window.quadrivue;
          /** @type {string[]} */
          const errors = [];
          q.on('error', ({ message }) => errors.push(message));
          // No WebGL for a while: the next start cannot draw.
          const getContext = HTMLCanvasElement.prototype.getContext;
          /** @type {any} */ (HTMLCanvasElement.prototype).getContext = /** @returns {null} */ () => null;
          const load = q.load({ example: 'rotation_xq.txt' }).catch((error) => error.message);
          const press = q.press('r').catch((error) => error.message);
          const failed = { load: await load, press: await press, errors };
          // A load starts afresh all the same.
          HTMLCanvasElement.prototype.getContext = getContext;
          const view = await q.load({ example: 'stepped_scale.txt' });
          return { ...failed, records: view.records, frames: q.frames };
        });
        assert.match(outcome.load, /^The viewer is not running: This browser gives the page no WebGL/);
        assert.equal(outcome.press, outcome.load);
        assert.deepEqual(outcome.errors, [outcome.load.slice('The viewer is not running: '.length)]);
        assert.deepEqual([outcome.records, outcome.frames], [records(example('stepped_scale.txt')), 1]);
      },
      { firstFrame: true },
    );
  });

  test('bad arguments are refused with a sentence, and nothing is drawn', async () => {
    await served.withPage(
      '',
      async (page) => {
        /** @type {[Call, string][]} */
        const calls = [
          [['press', 'caf\u00e9'], 'press(keys): U+00E9 is no key of the viewer\'s: its keys are ASCII characters other than NUL'],
          [['press', '\0'], 'press(keys): U+0000 is no key of the viewer\'s: its keys are ASCII characters other than NUL'],
          [['press', 62], 'press(keys): keys must be a string, one key a character, not 62'],
          [['press'], 'press takes 1 argument, not 0'],
          [['orbit', 1.5, 0], `orbit(dx, dy): dx must be a whole number from -${kMaxDragPixels} to ${kMaxDragPixels}, not 1.5`],
          [['pan', 0, kMaxDragPixels + 1], `pan(dx, dy): dy must be a whole number from -${kMaxDragPixels} to ${kMaxDragPixels}, not ${kMaxDragPixels + 1}`],
          [['zoom', '10'], `zoom(percent): percent must be a whole number from -${kMaxDragPixels} to ${kMaxDragPixels}, not "10"`],
          [['orbit', 10], 'orbit takes 2 arguments, not 1'],
          [['load', { example: '../sw.js' }], 'load({ example }): "../sw.js" is no shipped example; they are rotation_xq.txt, rotation_zq.txt, stepped_rotation.txt, stepped_scale.txt, tovTrans1A.txt'],
          [['load', { text: 1 }], 'load({ text }): text must be a string, not 1'],
          [['report', 1], 'report takes 0 arguments, not 1'],
        ];
        const messages = await page.page.evaluate(
          (/** @type {Call[]} */ all) =>
            Promise.all(
              all.map(([name, ...args]) =>
                /** @type {any} */ (window.quadrivue)[name](...args).then(
                  () => 'resolved',
                  (/** @type {unknown} */ error) => (error instanceof Error ? error.message : `not an Error: ${error}`),
                ),
              ),
            ),
          calls.map(([call]) => call),
        );
        assert.deepEqual(messages, calls.map(([, message]) => message));
        const thrown = await page.page.evaluate(() => {
          try {
            window.quadrivue.on(/** @type {any} */ ('frames'), () => {});
            return 'subscribed';
          } catch (error) {
            return error.message;
          }
        });
        assert.equal(thrown, 'on(name, listener): name must be one of frame, start, error, not "frames"');
        assert.deepEqual(await page.state(), { starts: 1, frames: 1 });
        assert.equal(await page.console(), (await render(example('tovTrans1A.txt'), [])).stdout);
      },
      { firstFrame: true },
    );
  });
});

// A page of another origin with the viewer in a frame whose address names
// `hosts`, sandboxed with allow-scripts alone if `sandboxed`; its messages
// from the frame are kept in window.replies.
/** @param {string} viewer @param {string} hosts @param {boolean} [sandboxed] */
function hostPage(viewer, hosts, sandboxed = false) {
  const src = `${viewer}?embed${hosts}`;
  const sandbox = sandboxed ? 'sandbox="allow-scripts" ' : '';
  return (
    '<!DOCTYPE html><html lang="en"><title>A course page</title>\n' +
    `<iframe id="viewer" title="Quadrivue" ${sandbox}width="640" height="720" src="${src.replace(/&/g, '&amp;')}"></iframe>\n` +
    '<script>window.replies = []; addEventListener("message", (e) => window.replies.push(e.data));</script>\n'
  );
}

// Posts `message` to the frame from the host page and resolves to the
// frame's answer to its id (a blob said as its type and size).
/** @param {import('puppeteer-core').Page} host @param {object} message @param {string} [targetOrigin] */
function ask(host, message, targetOrigin) {
  return host.evaluate(
    (/** @type {{ id: unknown }} */ sent, /** @type {string | undefined} */ target) =>
      new Promise((resolve) => {
        const frame = /** @type {HTMLIFrameElement} */ (document.getElementById('viewer'));
        /** @param {MessageEvent} event */
        const onMessage = (event) => {
          if (event.source !== frame.contentWindow || event.data?.id !== sent.id) return;
          removeEventListener('message', onMessage);
          const { result } = event.data;
          resolve(result instanceof Blob ? { ...event.data, result: `Blob ${result.type}` } : event.data);
        };
        addEventListener('message', onMessage);
        frame.contentWindow.postMessage(sent, target ?? new URL(frame.src).origin);
      }),
    message,
    targetOrigin,
  );
}

/** @param {import('puppeteer-core').Page} host @param {string} origin */
async function viewerFrame(host, origin) {
  const frame = await host.waitForFrame((f) => f.url().startsWith(`${origin}/index.html?embed`));
  await frame.waitForFunction(() => window.quadrivue !== undefined && window.quadrivue.frames >= 1, {
    timeout: WAIT_MS,
    polling: 10,
  });
  return frame;
}

describe('an embedded page driven by postMessage', () => {
  test('the host page of the docs asks its question, and the report answers it', async () => {
    const other = await startServer({ '/': path.join(REPO, 'docs') });
    const host = await served.browser.newPage();
    try {
      const viewer = `${served.server.origin}/index.html`;
      await host.goto(`${other.origin}/embed-host.html?viewer=${encodeURIComponent(viewer)}`, { waitUntil: 'load' });
      const frame = await viewerFrame(host, served.server.origin);
      await host.waitForSelector('#check:not([disabled])');
      const check = async () => {
        await host.$eval('#answer', (a) => {
          a.textContent = '';
        });
        await host.click('#check');
        await host.waitForFunction(() => document.getElementById('answer').textContent !== '', { timeout: WAIT_MS });
        return host.$eval('#answer', (a) => a.textContent);
      };
      for (let i = 0; i < 5; ++i) await host.click('#step-on');
      assert.equal(await check(), 'Not yet: the report says GLOBAL STEP 5.');
      await host.click('#step-on');
      assert.equal(await check(), 'Right: the report says GLOBAL STEP 6.');
      const expected = await render(example('tovTrans1A.txt'), [{ keys: '>>>>>>' }]);
      assert.equal(await frame.$eval('#console', (pane) => pane.textContent), expected.stdout);

      // The rest of the API by message: a picture, events, errors.
      assert.deepEqual(await ask(host, { quadrivue: 1, id: 'p', call: 'picture' }), {
        quadrivue: 1,
        id: 'p',
        result: 'Blob image/png',
      });
      await host.evaluate(() => {
        window.replies = [];
        addEventListener('message', (event) => window.replies.push(event.data));
      });
      assert.deepEqual(await ask(host, { quadrivue: 1, id: 1, call: 'on', args: ['frame'] }), { quadrivue: 1, id: 1, result: true });
      assert.deepEqual(await ask(host, { quadrivue: 1, id: 2, call: 'press', args: ['<'] }), {
        quadrivue: 1,
        id: 2,
        result: {
          ...lastReported((await render(example('tovTrans1A.txt'), [{ keys: '>>>>>><' }])).stdout),
          records: records(example('tovTrans1A.txt')),
        },
      });
      await ask(host, { quadrivue: 1, id: 3, call: 'off', args: ['frame'] });
      await ask(host, { quadrivue: 1, id: 4, call: 'press', args: ['<'] });
      const events = await host.evaluate(() => window.replies.filter((/** @type {any} */ m) => 'event' in m));
      assert.deepEqual(events, [{ quadrivue: 1, event: 'frame', detail: { starts: 1, frames: 8 } }]);
      assert.deepEqual(await ask(host, { quadrivue: 1, id: 5, call: 'zoom', args: [0.5] }), {
        quadrivue: 1,
        id: 5,
        error: `zoom(percent): percent must be a whole number from -${kMaxDragPixels} to ${kMaxDragPixels}, not 0.5`,
      });
      assert.deepEqual(await ask(host, { quadrivue: 1, id: 7, call: 'off', args: [] }), {
        quadrivue: 1,
        id: 7,
        error: 'off takes 1 argument, not 0',
      });
      assert.deepEqual(await ask(host, { quadrivue: 1, id: 6, call: 'eval', args: ['1'] }), {
        quadrivue: 1,
        id: 6,
        error: 'No call "eval": the calls are load, press, orbit, pan, zoom, report, view, picture, link, on, off',
      });
    } finally {
      await host.close();
      await other.close();
    }
  });

  test('a frame sandboxed with allow-scripts alone answers the host it names', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-host-'));
    const other = await startServer({ '/': dir });
    const host = await served.browser.newPage();
    try {
      const hosts = `&host=${encodeURIComponent(other.origin)}`;
      fs.writeFileSync(path.join(dir, 'course.html'), hostPage(`${served.server.origin}/index.html`, hosts, true));
      await host.goto(`${other.origin}/course.html`, { waitUntil: 'load' });
      const frame = await viewerFrame(host, served.server.origin);
      // The frame has no origin of its own: it is reached at "*".
      const answer = await ask(host, { quadrivue: 1, id: 'k', call: 'press', args: ['rq'] }, '*');
      const expected = await render(example('tovTrans1A.txt'), [{ keys: 'rq' }]);
      assert.deepEqual(answer, {
        quadrivue: 1,
        id: 'k',
        result: { ...lastReported(expected.stdout), records: records(example('tovTrans1A.txt')) },
      });
      assert.deepEqual(await ask(host, { quadrivue: 1, id: 'r', call: 'report' }, '*'), { quadrivue: 1, id: 'r', result: expected.stdout });
      assert.equal(await frame.evaluate(() => self.origin), 'null');
    } finally {
      await host.close();
      await other.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  // Each host page's origin, and the hosts its frame's address names.
  const REFUSED = [
    { name: 'no host named', hostOrigin: (/** @type {string} */ port) => `http://127.0.0.1:${port}`, hosts: () => '' },
    {
      name: 'another origin named',
      hostOrigin: (/** @type {string} */ port) => `http://127.0.0.1:${port}`,
      hosts: () => `&host=${encodeURIComponent(served.server.origin)}`,
    },
    {
      // The same server by another name is another origin.
      name: 'localhost, where 127.0.0.1 is named',
      hostOrigin: (/** @type {string} */ port) => `http://localhost:${port}`,
      hosts: (/** @type {string} */ port) => `&host=http://127.0.0.1:${port}`,
    },
  ];
  for (const refused of REFUSED) {
    test(`a message from an origin not named does nothing and has no answer: ${refused.name}`, async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-host-'));
      const other = await startServer({ '/': dir });
      const host = await served.browser.newPage();
      try {
        const port = new URL(other.origin).port;
        fs.writeFileSync(path.join(dir, 'course.html'), hostPage(`${served.server.origin}/index.html`, refused.hosts(port)));
        await host.goto(`${refused.hostOrigin(port)}/course.html`, { waitUntil: 'load' });
        const frame = await viewerFrame(host, served.server.origin);
        // Heard in the frame after the page's own listener, which was there first.
        await frame.evaluate(() => {
          window.replies = [];
          addEventListener('message', (event) => window.replies.push(event.data));
        });
        await host.evaluate(() => {
          const target = /** @type {HTMLIFrameElement} */ (document.getElementById('viewer')).contentWindow;
          target.postMessage({ quadrivue: 1, id: 1, call: 'press', args: ['>>'] }, '*');
          target.postMessage({ quadrivue: 1, id: 2, call: 'nothing' }, '*');
          target.postMessage({ quadrivue: 1, call: 'press' }, '*');
        });
        // The frame's own calls wait for any made before them: its report
        // would hold the keys had the message been taken.
        await frame.waitForFunction(() => window.replies.length === 3);
        const report = await frame.evaluate(() => window.quadrivue.report());
        assert.equal(report, (await render(example('tovTrans1A.txt'), [])).stdout);
        // Anything the frame had posted comes before a message posted after it.
        const replies = await host.evaluate(
          () =>
            new Promise((resolve) => {
              addEventListener('message', function last(event) {
                if (event.data !== 'last') return;
                removeEventListener('message', last);
                resolve(window.replies.filter((m) => m !== 'last'));
              });
              postMessage('last', '*');
            }),
        );
        assert.deepEqual(replies, []);
      } finally {
        await host.close();
        await other.close();
        fs.rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});
