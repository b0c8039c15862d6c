// A lesson in the page: each shipped lesson's every step, opened with Next
// by the keyboard, shows the console quadrivue-render prints for the step's
// view; a task turns done after the right keys on the view and not before;
// a bad lesson file is said at its line and changes nothing else; a draft
// made of views plays and saves; a lesson's link opens it whole; the pane
// passes axe; and a lesson opens offline and in the page in one file from
// disk.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { Downloads } from './lib/downloads.js';
import { collectionText, setCollectionText } from './lib/editor.js';
import { ViewerPage } from './lib/page.js';
import { WEB_DIR, REPO } from './lib/paths.js';
import { render } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { pageModule } from './lib/site.js';

/** @typedef {import('../../src/web/page/lesson_file.js').LessonStep} LessonStep */

/** @type {typeof import('../../src/web/page/lesson_file.js')} */
const { readLesson } = await pageModule('lesson_file.js');

const served = servedPage();
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const LESSONS = path.join(REPO, 'lessons');
const NAMES = fs.readdirSync(LESSONS).filter((name) => name.endsWith('.md')).sort();
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-lessons-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

/** @param {LessonStep} step */
function collectionOf(step) {
  return 'example' in step.collection
    ? fs.readFileSync(path.join(REPO, 'examples', step.collection.example), 'latin1')
    : step.collection.text;
}

// Waits until the console holds at least `text`'s length, then compares.
/** @param {ViewerPage} page @param {string} text */
async function consoleBecomes(page, text) {
  await page.page.waitForFunction(
    (n) => (document.getElementById('console')?.textContent ?? '').length >= n,
    { timeout: 30000, polling: 20 },
    text.length,
  );
  assert.equal(await page.console(), text);
}

/** @param {ViewerPage} page @param {string} selector @param {string} words */
async function textBecomes(page, selector, words) {
  await page.page.waitForFunction(
    (s, w) => document.querySelector(s)?.textContent === w,
    { timeout: 30000, polling: 20 },
    selector,
    words,
  );
}

describe('a shipped lesson in the page', () => {
  for (const name of NAMES) {
    test(`${name}: every step's console equals quadrivue-render's, stepping by keyboard`, async () => {
      const lesson = readLesson(fs.readFileSync(path.join(LESSONS, name), 'utf8'));
      await served.withPage(`?lesson=${name.replace(/\.md$/, '')}`, async (page) => {
        const count = lesson.steps.length;
        await textBecomes(page, '#lesson-title', `Lesson: ${lesson.title}`);
        for (const [k, step] of lesson.steps.entries()) {
          if (k > 0) {
            await page.page.focus('#lesson-next');
            await page.page.keyboard.press('Enter');
          }
          assert.equal(await page.text('#lesson-step'), `step ${k + 1} of ${count}`);
          assert.equal(await page.text('#lesson-step-title'), step.title);
          const hintShown = await page.page.$eval('#lesson-hint-toggle', (b) => b.checkVisibility());
          assert.equal(hintShown, step.hint !== '', 'the hint button only where there is a hint');
          const expected = await render(collectionOf(step), step.events);
          await consoleBecomes(page, expected.stdout);
          const [prev, next] = await page.page.$$eval(['#lesson-prev', '#lesson-next'].join(','), (buttons) =>
            buttons.map((b) => /** @type {HTMLButtonElement} */ (b).disabled),
          );
          assert.deepEqual([prev, next], [k === 0, k === count - 1]);
        }
        // Previous opens the step before afresh.
        await page.page.focus('#lesson-prev');
        await page.page.keyboard.press('Enter');
        const before = lesson.steps[count - 2];
        await consoleBecomes(page, (await render(collectionOf(before), before.events)).stdout);
      });
    });
  }
});

describe('a task', () => {
  test("turns done after the right keys on the view, and not before", async () => {
    await served.withPage('?lesson=introduction', async (page) => {
      await textBecomes(page, '#lesson-step', 'step 1 of 5');
      await page.page.click('#lesson-next');
      await textBecomes(page, '#lesson-task-state', 'Not done yet.');
      assert.match(await page.text('#lesson-task'), /^Task: Press > until the global step is 6\./);
      assert.equal(await page.page.$eval('#lesson-task', (e) => e.getAttribute('aria-live')), 'polite');
      await page.waitFor(2, 1);
      await page.page.click('#view');
      for (const key of '>>>>>') await page.pressKey(key);
      await page.waitFor(2, 6);
      // Past the check's own task, so that a check not made yet is caught.
      await new Promise((done) => setTimeout(done, 200));
      assert.equal(await page.text('#lesson-task-state'), 'Not done yet.');
      await page.pressKey('>');
      await textBecomes(page, '#lesson-task-state', 'Done.');
      const expected = await render(
        fs.readFileSync(path.join(REPO, 'examples', 'tovTrans1A.txt')),
        [{ keys: '>>>>>>' }],
      );
      assert.equal(await page.console(), expected.stdout);
      // The hint, by its disclosure.
      assert.equal(await page.page.$eval('#lesson-hint', (e) => /** @type {HTMLElement} */ (e).hidden), true);
      await page.page.click('#lesson-hint-toggle');
      assert.equal(await page.page.$eval('#lesson-hint', (e) => /** @type {HTMLElement} */ (e).hidden), false);
    });
  });
});

describe('a task that asks for an edit', () => {
  test('turns done once the edited collection is applied', async () => {
    await served.withPage('?lesson=rotations', async (page) => {
      await textBecomes(page, '#lesson-step', 'step 1 of 6');
      await page.page.click('#lesson-next');
      await textBecomes(page, '#lesson-task-state', 'Not done yet.');
      await page.page.waitForFunction(
        () => /** @type {HTMLTextAreaElement} */ (document.getElementById('collection-text')).value.includes('3 30 '),
      );
      const text = await collectionText(page);
      // A wrong edit first: the plane's multiplier, not the angle.
      await setCollectionText(page, text.replace('3 30 0 1', '3 30 0 2'));
      await page.page.click('#apply');
      await page.page.waitForFunction(() => (document.getElementById('console')?.textContent ?? '').includes('30 0 2 0 0 0 0'));
      await new Promise((done) => setTimeout(done, 200));
      assert.equal(await page.text('#lesson-task-state'), 'Not done yet.');
      await setCollectionText(page, text.replace('3 30 ', '3 90 '));
      await page.page.click('#apply');
      await textBecomes(page, '#lesson-task-state', 'Done.');
    });
  });
});

describe('a lesson file opened', () => {
  test('a good one opens; a bad one is said at its line and changes nothing else', async () => {
    const good = path.join(scratch, 'mine.md');
    fs.writeFileSync(
      good,
      '# Mine\n\n## Only\norbit: 20,0\n\nSee <b>this</b> and [that](javascript-free.md).\n\n' +
        '```collection\n2 0 0 1\n1\n3 30 1 0 0 0 0 0\n```\n',
    );
    const bad = path.join(scratch, 'bad.md');
    fs.writeFileSync(bad, '# Bad\n\n## One\nexample: tovTrans1A.txt\ncheck: step = 6\n');
    await served.withPage('', async (page) => {
      await page.waitFor(1, 1);
      const input = /** @type {import('puppeteer-core').ElementHandle<HTMLInputElement>} */ (
        await page.page.$('#lesson-file')
      );
      await input.uploadFile(good);
      await textBecomes(page, '#lesson-title', 'Lesson: Mine');
      assert.equal(await page.text('#lesson-step'), 'step 1 of 1');
      // The text as text: no element of the file's making.
      assert.equal(await page.page.$eval('#lesson-text', (e) => e.querySelectorAll('b').length), 0);
      assert.equal(await page.text('#lesson-text'), 'See <b>this</b> and that.');
      const expected = await render('2 0 0 1\n1\n3 30 1 0 0 0 0 0\n', [{ orbit: [20, 0] }]);
      await consoleBecomes(page, expected.stdout);

      await input.uploadFile(bad);
      await page.page.waitForFunction(() => document.getElementById('message')?.textContent !== '');
      assert.equal(
        await page.text('#message'),
        'The lesson bad.md could not be read: line 5: the check: "step = 6" compares nothing: ' +
          'it needs one of == != <= >= < >',
      );
      assert.equal(await page.text('#lesson-title'), 'Lesson: Mine');
      assert.equal(await page.console(), expected.stdout);
    });
  });
});

describe('a lesson file dropped on the page', () => {
  test('opens as a lesson, and a reload keeps it at its step', async () => {
    const dropped = path.join(scratch, 'dropped.md');
    const source =
      '# Dropped\n\n## One\nexample: rotation_xq.txt\nkeys: r\n\nFirst.\n\n' +
      '## Two\nkeys: >>\n\nSecond.\n\n```collection\n2 0 0 1\n1\n6 10 0 0 0 1 0 0\n```\n';
    fs.writeFileSync(dropped, source);
    const [, second] = readLesson(source).steps;
    const secondReport = (await render(collectionOf(second), second.events)).stdout;
    await served.withPage('', async (page) => {
      await page.waitFor(1, 1);
      const box = await page.canvasBox();
      await page.dropFile(dropped, { x: box.x + 50, y: box.y + 50 });
      await textBecomes(page, '#lesson-title', 'Lesson: Dropped');
      const first = await render(fs.readFileSync(path.join(REPO, 'examples', 'rotation_xq.txt')), [{ keys: 'r' }]);
      await consoleBecomes(page, first.stdout);
      await page.page.focus('#lesson-next');
      await page.page.keyboard.press('Enter');
      await textBecomes(page, '#lesson-step', 'step 2 of 2');
      await consoleBecomes(page, secondReport);
      // The address holds the lesson and its step once the view has rested.
      await page.page.waitForFunction(() => /^#lesson=[A-Za-z0-9_-]+&step=2$/.test(location.hash), {
        timeout: 10000,
      });
      await page.page.reload();
      await textBecomes(page, '#lesson-title', 'Lesson: Dropped');
      await textBecomes(page, '#lesson-step', 'step 2 of 2');
      assert.equal(await page.text('#lesson-text'), 'Second.');
      await consoleBecomes(page, secondReport);
      await page.page.evaluate(AXE);
      const violations = await page.page.evaluate(async () => {
        const result = await window.axe.run(document);
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      });
      assert.deepEqual(violations, []);
    });
  });
});

describe('a lesson in a link', () => {
  test('Link to this lesson opens the whole lesson in a fresh page', async () => {
    const lesson = readLesson(fs.readFileSync(path.join(LESSONS, 'stepped.md'), 'utf8'));
    /** @type {string} */
    let href = '';
    await served.withPage('?lesson=stepped', async (page) => {
      await textBecomes(page, '#lesson-link', 'Link to this lesson');
      href = await page.page.$eval('#lesson-link', (a) => /** @type {HTMLAnchorElement} */ (a).href);
    });
    const url = new URL(href);
    assert.equal(url.search, '');
    assert.match(url.hash, /^#lesson=/);
    await served.withPage(url.hash, async (page) => {
      await textBecomes(page, '#lesson-title', `Lesson: ${lesson.title}`);
      await page.page.click('#lesson-next');
      await textBecomes(page, '#lesson-step', `step 2 of ${lesson.steps.length}`);
      const second = lesson.steps[1];
      await consoleBecomes(page, (await render(collectionOf(second), second.events)).stdout);
    });
  });
});

describe('a lesson drafted in the page', () => {
  test('views added as steps play back as they were and save as a lesson file', async () => {
    await served.withPage('?collection=rotation_xq.txt&keys=rr', async (page) => {
      const downloads = await Downloads.allow(page.page);
      await page.waitFor(1, 3);
      await page.page.click('#view');
      await page.pressKey('>');
      await page.drag('left', 40, -30);
      await page.waitFor(1, 5);
      await page.page.click('#lesson-add');
      await page.page.select('#collection', 'stepped_scale.txt');
      await page.waitFor(2, 1);
      await page.page.click('#lesson-add');
      assert.equal(await page.text('#lesson-draft-note'), 'The draft holds 2 steps.');
      // Reordered and back, by the keyboard.
      await page.page.focus('#lesson-draft li:nth-child(2) button');
      await page.page.keyboard.press('Enter');
      assert.equal(
        await page.text('#lesson-draft li:first-child'),
        'Step 1: stepped_scale.txt, no key and drag runs Remove',
      );
      await page.page.focus('#lesson-draft li:nth-child(2) button');
      await page.page.keyboard.press('Enter');
      assert.match(await page.text('#lesson-draft li:first-child'), /^Step 1: rotation_xq\.txt, 2 key and drag runs /);

      await page.page.click('#lesson-play-draft');
      await textBecomes(page, '#lesson-step', 'step 1 of 2');
      const first = await render(fs.readFileSync(path.join(REPO, 'examples', 'rotation_xq.txt')), [
        { keys: 'rr>' },
        { orbit: [40, -30] },
      ]);
      await consoleBecomes(page, first.stdout);

      await page.page.click('#lesson-save');
      const saved = readLesson((await downloads.read('lesson.md')).toString('utf8'));
      assert.deepEqual(
        saved.steps.map((step) => [step.collection, step.events]),
        [
          [{ example: 'rotation_xq.txt' }, [{ keys: 'rr>' }, { orbit: [40, -30] }]],
          [{ example: 'stepped_scale.txt' }, []],
        ],
      );
    });
  });
});

describe('the pane for everyone', () => {
  test('axe finds no violation with a lesson open', async () => {
    await served.withPage('?lesson=rotations', async (page) => {
      await textBecomes(page, '#lesson-step', 'step 1 of 6');
      await page.page.click('#lesson-next');
      await textBecomes(page, '#lesson-task-state', 'Not done yet.');
      await page.page.click('#lesson-hint-toggle');
      await page.page.evaluate(AXE);
      const violations = await page.page.evaluate(async () => {
        const result = await window.axe.run(document);
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      });
      assert.deepEqual(violations, []);
    });
  });
});

describe('offline', () => {
  test('a shipped lesson opens once the page has been visited', async () => {
    const { browser, server } = served;
    if (browser === undefined || server === undefined) throw new Error('no browser');
    const context = await browser.createBrowserContext();
    try {
      const first = await ViewerPage.open(context, server.origin, '', { serviceWorker: true });
      await first.waitFor(1, 1);
      await first.page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      const offline = await context.newPage();
      await offline.setOfflineMode(true);
      const page = new ViewerPage(offline);
      await offline.goto(`${server.origin}/index.html?lesson=rotations`, { waitUntil: 'load' });
      const lesson = readLesson(fs.readFileSync(path.join(LESSONS, 'rotations.md'), 'utf8'));
      await textBecomes(page, '#lesson-step', `step 1 of ${lesson.steps.length}`);
      const step = lesson.steps[0];
      await consoleBecomes(page, (await render(collectionOf(step), step.events)).stdout);
      assert.equal(await page.text('#message'), '');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('the page in one file', () => {
  test('opens a shipped lesson from disk, fetching nothing', async () => {
    const alone = path.join(scratch, 'alone');
    fs.mkdirSync(alone);
    fs.copyFileSync(path.join(WEB_DIR, 'quadrivue.html'), path.join(alone, 'quadrivue.html'));
    const lesson = readLesson(fs.readFileSync(path.join(LESSONS, 'stepped.md'), 'utf8'));
    const url = `file://${path.join(alone, 'quadrivue.html')}?lesson=stepped`;
    const asked = served.server?.requests.length ?? 0;
    await served.withPage(
      '',
      async (page) => {
        await textBecomes(page, '#lesson-step', `step 1 of ${lesson.steps.length}`);
        const first = lesson.steps[0];
        await consoleBecomes(page, (await render(collectionOf(first), first.events)).stdout);
        assert.equal(served.server?.requests.length, asked, 'nothing was asked of a server');
      },
      { url },
    );
  });
});
