// The figure without the screen in the page, as a screen reader and a
// listener meet it: the description region and the strips' list through the
// accessibility tree and real keys, their words the renderer's --describe;
// the walking mode keeping every key from the viewer until Escape; Listen's
// audio, rendered offline, the renderer's --sound WAV sample for sample, and
// the walk's tone the WAV's for that point; axe clean with each part on.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { LAPTOP, PHONE } from './lib/page.js';
import { REPO, renderArgs, rendererPath } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { pageModule } from './lib/site.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */
/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

/** @type {typeof import('../../build-web/page/shared_facts.js')} */
const { kCollectionFileName, kSoundNoteMs, kSoundSampleRate, kSoundClickMs, kSoundGapMs } =
  await pageModule('shared_facts.js');

const served = servedPage();
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const COLLECTION = fs.readFileSync(path.join(REPO, 'examples', kCollectionFileName));

// The renderer's --describe text and --sound samples (interleaved 16-bit,
// left then right) for the default collection and `events`.
/** @param {ViewerEvent[]} events @returns {Promise<{ words: string, samples: Int16Array }>} */
async function rendered(events) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-without-screen-'));
  try {
    fs.writeFileSync(path.join(dir, kCollectionFileName), COLLECTION);
    const args = [...renderArgs(events), '--describe', 'view.txt', '--sound', 'view.wav'];
    await new Promise((resolve, reject) => {
      execFile(rendererPath(), args, { cwd: dir, timeout: 120000 }, (err, stdout) =>
        err ? reject(err) : resolve(stdout),
      );
    });
    return {
      words: fs.readFileSync(path.join(dir, 'view.txt'), 'utf8'),
      samples: wavSamples(fs.readFileSync(path.join(dir, 'view.wav'))),
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The samples of a 16-bit PCM WAV, read chunk by chunk.
/** @param {Buffer} wav */
function wavSamples(wav) {
  assert.equal(wav.toString('latin1', 0, 4), 'RIFF');
  assert.equal(wav.toString('latin1', 8, 12), 'WAVE');
  for (let at = 12; at + 8 <= wav.length; ) {
    const id = wav.toString('latin1', at, at + 4);
    const size = wav.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      assert.equal(wav.readUInt16LE(at + 8), 1, 'PCM');
      assert.equal(wav.readUInt16LE(at + 10), 2, 'two channels');
      assert.equal(wav.readUInt32LE(at + 12), kSoundSampleRate);
      assert.equal(wav.readUInt16LE(at + 22), 16, '16 bits');
    }
    if (id === 'data') {
      const bytes = wav.subarray(at + 8, at + 8 + size);
      return new Int16Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    }
    at += 8 + size + (size & 1);
  }
  throw new Error('the WAV has no data chunk');
}

// Every buffer the page starts playing is kept, as the page built it.
/** @param {import('puppeteer-core').Page} tab */
function keepPlayedBuffers(tab) {
  return tab.evaluateOnNewDocument(() => {
    const seen = /** @type {any} */ (window);
    seen.played = [];
    seen.stopped = 0;
    const { start, stop } = AudioBufferSourceNode.prototype;
    AudioBufferSourceNode.prototype.start = function (/** @type {any[]} */ ...args) {
      seen.played.push(this.buffer);
      return start.apply(this, args);
    };
    AudioBufferSourceNode.prototype.stop = function (/** @type {any[]} */ ...args) {
      ++seen.stopped;
      return stop.apply(this, args);
    };
  });
}

// Buffer `index` of those played, rendered offline as Web Audio plays it,
// back as 16-bit samples (left, right), base64.
/** @param {ViewerPage} page @param {number} index */
async function renderedOffline(page, index) {
  const offline = await page.page.evaluate(async (k) => {
    const buffer = /** @type {AudioBuffer} */ (/** @type {any} */ (window).played.at(k));
    const context = new OfflineAudioContext(2, buffer.length, buffer.sampleRate);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start();
    const out = await context.startRendering();
    const left = out.getChannelData(0);
    const right = out.getChannelData(1);
    const samples = new Int16Array(2 * out.length);
    for (let i = 0; i < out.length; ++i) {
      samples[2 * i] = Math.max(-32768, Math.min(32767, Math.round(left[i] * 32768)));
      samples[2 * i + 1] = Math.max(-32768, Math.min(32767, Math.round(right[i] * 32768)));
    }
    let text = '';
    const bytes = new Uint8Array(samples.buffer);
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return { sampleRate: buffer.sampleRate, base64: btoa(text) };
  }, index);
  const bytes = Buffer.from(offline.base64, 'base64');
  return {
    sampleRate: offline.sampleRate,
    samples: new Int16Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)),
  };
}

// The largest difference between two runs of samples of one length.
/** @param {Int16Array} a @param {Int16Array} b */
function largestDifference(a, b) {
  assert.equal(a.length, b.length);
  let largest = 0;
  for (let k = 0; k < a.length; ++k) largest = Math.max(largest, Math.abs(a[k] - b[k]));
  return largest;
}

/** @param {ViewerPage} page */
async function axeViolations(page) {
  await page.page.evaluate(AXE);
  return page.page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

/** @param {ViewerPage} page @param {string} selector */
const attribute = (page, selector, name = 'aria-pressed') =>
  page.page.$eval(selector, (e, n) => e.getAttribute(n), name);

/** @param {ViewerPage} page */
const walkWords = (page) => page.text('#walk-point');

// The description region's lines as the accessibility tree has them.
/** @param {ViewerPage} page */
async function describedLines(page) {
  const region = await page.page.$('#describe');
  assert.ok(region);
  const tree = await page.page.accessibility.snapshot({ root: region, interestingOnly: false });
  assert.ok(tree);
  assert.equal(tree.role, 'region');
  assert.equal(tree.name, 'The view described');
  /** @type {string[]} */
  const texts = [];
  /** @param {import('puppeteer-core').SerializedAXNode} node */
  const walk = (node) => {
    if (node.role === 'StaticText' && node.name) texts.push(node.name);
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  return texts;
}

// The focused element as the accessibility tree has it.
/** @param {ViewerPage} page */
async function focusedNode(page) {
  /** @param {import('puppeteer-core').SerializedAXNode | null | undefined} node @returns {import('puppeteer-core').SerializedAXNode | null} */
  const find = (node) => {
    if (!node) return null;
    if (node.focused) return node;
    for (const child of node.children ?? []) {
      const found = find(child);
      if (found) return found;
    }
    return null;
  };
  return find(await page.page.accessibility.snapshot({ interestingOnly: false }));
}

/** @param {string} text */
const lines = (text) => text.split('\n').filter((line) => line !== '');

// Waits until the region has said a rest whose change holds `words`.
/** @param {ViewerPage} page @param {string} words */
function waitForChange(page, words) {
  return page.page.waitForFunction(
    (w) => document.getElementById('describe-change')?.textContent?.includes(w) === true,
    { timeout: 10000 },
    words,
  );
}

describe('off until asked for', () => {
  test('at start nothing is shown, said or playing', async () => {
    await served.withPage(
      '',
      async (page) => {
        assert.equal(await attribute(page, '#describe-toggle', 'aria-expanded'), 'false');
        assert.equal(await page.page.$eval('#describe-part', (e) => /** @type {HTMLElement} */ (e).hidden), true);
        assert.equal(await attribute(page, '#listen'), 'false');
        assert.equal(await attribute(page, '#walk'), 'false');
        assert.equal(await walkWords(page), '');
        // The view's arrows turn the camera, as ever.
        await page.page.focus('#view');
        await page.page.keyboard.press('ArrowLeft');
        await page.waitFor(1, 2);
      },
      { firstFrame: true },
    );
  });
});

describe('the view described', () => {
  test("the region says the renderer's words once the view rests, then what changed", async () => {
    const [start, afterQ, afterSteps] = await Promise.all([
      rendered([]),
      rendered([{ keys: 'q' }]),
      rendered([{ keys: 'q' }, { keys: '>>>>>>' }]),
    ]);
    await served.withPage(
      '',
      async (page) => {
        await page.page.click('#describe-toggle');
        assert.equal(await attribute(page, '#describe-toggle', 'aria-expanded'), 'true');
        assert.equal(await attribute(page, '#describe', 'aria-live'), 'polite');
        assert.deepEqual(await describedLines(page), lines(start.words));

        await page.page.evaluate(() => {
          const seen = /** @type {any} */ (window);
          seen.rests = 0;
          new MutationObserver((records) => {
            seen.rests += records.filter((r) => r.addedNodes.length > 0).length;
          }).observe(/** @type {Node} */ (document.getElementById('describe-change')), {
            childList: true,
          });
        });
        await page.page.focus('#view');
        await page.play([{ keys: 'q' }]);
        const [frame, last] = lines(afterQ.words).reduce(
          ([f, l], line) => (line.startsWith('Last change: ') ? [f, line] : [[...f, line], l]),
          [/** @type {string[]} */ ([]), ''],
        );
        await waitForChange(page, last.slice('Last change: '.length));
        assert.deepEqual(await describedLines(page), [last.slice('Last change: '.length), ...frame]);

        // Keys in a row are one rest, told against the last.
        await page.play([{ keys: '>>>>>>' }]);
        await waitForChange(page, 'The step went from 0 to 6.');
        assert.deepEqual(
          (await describedLines(page)).slice(1),
          lines(afterSteps.words).filter((line) => !line.startsWith('Last change: ')),
        );
        assert.equal(await page.page.evaluate(() => /** @type {any} */ (window).rests), 2);
      },
      { firstFrame: true },
    );
  });

  test('the strips are a list that the arrows walk, and Enter walks the cage from one', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.click('#describe-toggle');
        const list = await page.page.$('#strips');
        assert.ok(list);
        const tree = await page.page.accessibility.snapshot({ root: list });
        assert.equal(tree?.role, 'listbox');
        assert.equal(tree?.name, "The cage's strips");
        const options = tree?.children ?? [];
        assert.equal(options.length, 24);
        assert.ok(options.every((o) => o.role === 'option'));
        assert.match(
          options[0].name ?? '',
          /^Strip 1 of 24: 75 points, on the screen left to right (within|from) .*, bottom to top (within|from) .*\.$/,
        );
        // One stop on the way with Tab: the chosen strip.
        assert.deepEqual(
          await page.page.$$eval('#strips [role=option]', (all) => all.map((o) => /** @type {HTMLElement} */ (o).tabIndex).filter((t) => t === 0)),
          [0],
        );
        await page.page.focus('#strip-1');
        /** @type {[import('puppeteer-core').KeyInput, string][]} */
        const steps = [
          ['ArrowDown', 'strip-2'],
          ['ArrowDown', 'strip-3'],
          ['ArrowUp', 'strip-2'],
          ['End', 'strip-24'],
          ['ArrowDown', 'strip-24'],
          ['Home', 'strip-1'],
          ['ArrowUp', 'strip-1'],
          ['ArrowDown', 'strip-2'],
        ];
        for (const [key, id] of steps) {
          await page.page.keyboard.press(key);
          const focused = await page.page.evaluate(() => [
            document.activeElement?.id,
            document.activeElement?.getAttribute('aria-selected'),
          ]);
          assert.deepEqual(focused, [id, 'true'], `after ${key}`);
        }
        assert.equal(await page.page.$$eval('#strips [aria-selected=true]', (all) => all.length), 1);
        await page.page.keyboard.press('Enter');
        assert.equal(await attribute(page, '#walk'), 'true');
        assert.equal(await page.page.evaluate(() => document.activeElement?.id), 'view');
        assert.match(await walkWords(page), /Strip 2 of 24, point 1 of 75: x /);
      },
      { firstFrame: true },
    );
  });
});

describe('walking the cage', () => {
  test('the arrows step point by point, no key reaches the viewer, Escape gives the camera back', async () => {
    const { samples } = await rendered([]);
    await served.withPage(
      '',
      async (page) => {
        await page.page.click('#walk');
        assert.equal(await attribute(page, '#walk'), 'true');
        assert.equal(await attribute(page, '#walk-point', 'aria-live'), 'assertive');
        assert.equal(await page.page.evaluate(() => document.activeElement?.id), 'view');
        assert.equal((await focusedNode(page))?.role, 'application');
        assert.match(await walkWords(page), /^Walking the cage: .* Escape leaves\. Strip 1 of 24, point 1 of 75: x /);
        const consoleBefore = await page.console();
        /** @type {[import('puppeteer-core').KeyInput, RegExp][]} */
        const steps = [
          ['ArrowRight', /^Strip 1 of 24, point 2 of 75: x \S+, y \S+, z \S+, (on the screen|out of view)/],
          ['ArrowDown', /^Strip 2 of 24, point 2 of 75: /],
          ['ArrowUp', /^Strip 1 of 24, point 2 of 75: /],
          ['ArrowUp', /^The first strip\. Strip 1 of 24, point 2 of 75: /],
          ['ArrowLeft', /^Strip 1 of 24, point 1 of 75: /],
          ['ArrowLeft', /^The strip's start\. Strip 1 of 24, point 1 of 75: /],
          ['End', /^Strip 1 of 24, point 75 of 75: /],
          ['ArrowRight', /^The strip's end\. Strip 1 of 24, point 75 of 75: /],
          ['Home', /^Strip 1 of 24, point 1 of 75: /],
          ['ArrowDown', /^Strip 2 of 24, point 1 of 75: /],
          ['ArrowRight', /^Strip 2 of 24, point 2 of 75: /],
        ];
        for (const [key, words] of steps) {
          await page.page.keyboard.press(key);
          assert.match(await walkWords(page), words, `after ${key}`);
        }
        const lastTone = await page.page.evaluate(() => /** @type {any} */ (window).played.length - 1);
        // Not a key of the viewer's reaches it, nor Page Up.
        for (const ch of 'qwc>v') await page.pressKey(ch);
        await page.page.keyboard.press('PageUp');
        await page.page.keyboard.press('Escape');
        assert.equal(await attribute(page, '#walk'), 'false');
        assert.equal(await walkWords(page), 'The walk is over: the arrows turn the view again.');
        assert.notEqual((await focusedNode(page))?.role, 'application');
        assert.deepEqual(await page.state(), { starts: 1, frames: 1 });
        assert.equal(await page.console(), consoleBefore);

        // Each point's tone was the trace's own for that point: strip 2
        // point 2 is note 75 + 1, after one click and its silence.
        const note = Math.round((kSoundNoteMs * kSoundSampleRate) / 1000);
        const click =
          Math.round((kSoundClickMs * kSoundSampleRate) / 1000) +
          Math.round((kSoundGapMs * kSoundSampleRate) / 1000);
        const firstFrame = 76 * note + click;
        const tone = await renderedOffline(page, lastTone);
        assert.equal(tone.sampleRate, kSoundSampleRate);
        assert.ok(
          largestDifference(tone.samples, samples.subarray(2 * firstFrame, 2 * (firstFrame + note))) <= 1,
        );

        // The arrows are the camera's again.
        await page.page.keyboard.press('ArrowLeft');
        await page.waitFor(1, 2);
      },
      { firstFrame: true, before: keepPlayedBuffers },
    );
  });
});

describe('Listen', () => {
  /** @type {[string, ViewerEvent[]][]} */
  const VIEWS = [
    ['the start', []],
    ['after a key and a turn', [{ keys: 'w' }, { orbit: [40, -20] }]],
  ];
  for (const [name, events] of VIEWS) {
    test(`plays the renderer's --sound sample for sample: ${name}`, async () => {
      const { samples } = await rendered(events);
      await served.withPage(
        '',
        async (page) => {
          await page.page.focus('#view');
          await page.play(events);
          await page.page.click('#listen');
          assert.equal(await attribute(page, '#listen'), 'true');
          const played = await renderedOffline(page, 0);
          assert.equal(played.sampleRate, kSoundSampleRate);
          assert.equal(played.samples.length, samples.length);
          assert.equal(largestDifference(played.samples, samples), 0);
          await page.page.click('#listen');
          assert.equal(await attribute(page, '#listen'), 'false');
          assert.equal(await page.page.evaluate(() => /** @type {any} */ (window).stopped), 1);
        },
        { firstFrame: true, before: keepPlayedBuffers },
      );
    });
  }

  test('Escape stops it, and goes on to the view as the viewer key it is', async () => {
    await served.withPage(
      '',
      async (page) => {
        await page.page.click('#listen');
        assert.equal(await attribute(page, '#listen'), 'true');
        await page.page.focus('#view');
        await page.page.keyboard.press('Escape');
        assert.equal(await attribute(page, '#listen'), 'false');
        assert.equal(await page.page.evaluate(() => /** @type {any} */ (window).stopped), 1);
        await page.waitFor(1, 2);
      },
      { firstFrame: true, before: keepPlayedBuffers },
    );
  });
});

describe('axe finds no violation with each part on', () => {
  const showStrips = async (/** @type {ViewerPage} */ page) => {
    await page.page.click('#describe-toggle');
    await page.page.focus('#strip-1');
  };
  /** @type {[string, (page: ViewerPage) => Promise<void>, import('puppeteer-core').Viewport?][]} */
  const PARTS = [
    ['the description and the strips', showStrips],
    ['the description and the strips on a phone', showStrips, PHONE],
    ['walking', async (page) => {
      await page.page.click('#walk');
      await page.page.keyboard.press('ArrowRight');
    }],
    ['listening', async (page) => page.page.click('#listen')],
    ['the description with the cage off', async (page) => {
      await page.page.focus('#view');
      await page.pressKey('v');
      await page.page.click('#describe-toggle');
    }],
  ];
  for (const [name, on, viewport = LAPTOP] of PARTS) {
    test(name, async () => {
      await served.withPage(
        '',
        async (page) => {
          await on(page);
          assert.deepEqual(await axeViolations(page), []);
        },
        { firstFrame: true, viewport },
      );
    });
  }
});
