// The shipped lessons (lessons/): each is read whole, and every task can be
// done: its check holds on quadrivue-render's report of the step's view
// with a solution played after it (or the collection edited as the task
// asks), and fails on the step's view as it opens, so a check that holds
// from the start, or never, is caught.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { describe, test } from 'node:test';
import { render, rendererPath } from './lib/renderer.js';
import { REPO } from './lib/paths.js';
import { pageModule } from './lib/site.js';

/** @typedef {import('../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */
/** @typedef {import('../../src/web/page/lesson_file.js').LessonStep} LessonStep */

/** @type {typeof import('../../src/web/page/lesson_file.js')} */
const { readLesson } = await pageModule('lesson_file.js');
/** @type {typeof import('../../src/web/page/lesson_check.js')} */
const { checkHolds } = await pageModule('lesson_check.js');

const LESSONS = path.join(REPO, 'lessons');
const NAMES = fs.readdirSync(LESSONS).filter((name) => name.endsWith('.md')).sort();

// A solution for each task, by lesson and step title: the events a learner
// adds to the step's view, or the collection as a learner edits it.
/** @type {Record<string, { events?: ViewerEvent[], edit?: [string, string] }>} */
const SOLUTIONS = {
  'introduction.md: The step': { events: [{ keys: '>>>>>>' }] },
  'introduction.md: The projection vector': { events: [{ keys: 'ffffffffff' }] },
  'introduction.md: Where the q axis lands': { events: [{ keys: 'aaaaaa' }] },
  'introduction.md: Another slice': { events: [{ keys: 'oo' }] },
  'rotations.md: The x–z plane': { edit: ['3 30 ', '3 90 '] },
  'rotations.md: The x–q plane': { edit: ['3 40 0 0 1', '3 40 0 0 2'] },
  'rotations.md: The y–q plane': { edit: ['3 45 ', '3 -45 '] },
  'rotations.md: The z–q plane': { events: [{ keys: 'eee' }] },
  'stepped.md: Scale and translate': { events: [{ keys: '>' }] },
  'stepped.md: Stepped scale': { events: [{ keys: '>>' }] },
  'stepped.md: Stepped translate': { events: [{ keys: '<<' }] },
  'stepped.md: Stepped rotate': { events: [{ keys: '>>>>>>' }] },
  'projection.md: Along x': { events: [{ keys: 'qqqqq' }] },
  'projection.md: Towards q': { events: [{ keys: 'ffffffffff' }] },
  "projection.md: The q axis's image": { events: [{ keys: 'ssssssssssss' }] },
  'projection.md: The camera': { events: [{ orbit: [300, 0] }] },
};

/** @param {LessonStep} step */
function collectionOf(step) {
  return 'example' in step.collection
    ? fs.readFileSync(path.join(REPO, 'examples', step.collection.example), 'latin1')
    : step.collection.text;
}

const lessons = NAMES.map((name) => ({
  name,
  lesson: readLesson(fs.readFileSync(path.join(LESSONS, name), 'utf8')),
}));

describe('the shipped lessons', () => {
  test('together they use every record type and every rotation plane', () => {
    /** @type {Set<string>} */
    const types = new Set();
    /** @type {Set<number>} */
    const planes = new Set();
    for (const { lesson } of lessons) {
      for (const step of lesson.steps) {
        const words = collectionOf(step).trim().split(/\s+/).map(Number);
        // The vector, the count, then each record's code and parameters.
        let at = 5;
        for (let n = 0; n < words[4]; ++n) {
          const code = words[at];
          types.add(String(code));
          if (code === 3 || code === 6) {
            for (let k = 0; k < 6; ++k) if (words[at + 2 + k] !== 0) planes.add(k);
          }
          at += code === 3 || code === 6 ? 8 : 6;
        }
      }
    }
    assert.deepEqual([...types].sort(), ['1', '2', '3', '4', '5', '6']);
    assert.deepEqual([...planes].sort(), [0, 1, 2, 3, 4, 5]);
  });

  test('every task has a solution here, and every solution a task', () => {
    const tasks = lessons.flatMap(({ name, lesson }) =>
      lesson.steps.filter((step) => step.check !== null).map((step) => `${name}: ${step.title}`),
    );
    assert.deepEqual(tasks.sort(), Object.keys(SOLUTIONS).sort());
  });

  for (const { name, lesson } of lessons) {
    for (const step of lesson.steps) {
      const check = step.check;
      if (check === null) continue;
      test(`${name}, "${step.title}": the check fails as the step opens and holds once solved`, async () => {
        const solution = SOLUTIONS[`${name}: ${step.title}`];
        const collection = collectionOf(step);
        const opened = await render(collection, step.events);
        assert.equal(checkHolds(check, opened.stdout), false, opened.stdout.slice(-300));
        let solved = collection;
        if (solution.edit !== undefined) {
          assert.ok(collection.includes(solution.edit[0]));
          solved = collection.replace(solution.edit[0], solution.edit[1]);
        }
        const done = await render(solved, [...step.events, ...(solution.events ?? [])]);
        assert.equal(checkHolds(check, done.stdout), true, done.stdout.slice(-300));
      });
    }
  }
});

// quadrivue-render --lesson reads each lesson with its own reader: its
// steps are the page's, one numbered picture each, and its report is the
// page's reader's views drawn one by one.
describe("the renderer's lessons", () => {
  for (const { name, lesson } of lessons) {
    test(`${name}: --lesson draws the views the page's reader reads`, async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-lesson-slides-'));
      try {
        const { stdout } = await promisify(execFile)(
          rendererPath(),
          ['--lesson', path.join(LESSONS, name), '--out', path.join(dir, 'slide.png')],
          { encoding: 'latin1', maxBuffer: 64 * 1024 * 1024 },
        );
        const slides = lesson.steps.map((_, k) => `slide-${String(k + 1).padStart(3, '0')}.png`);
        assert.deepEqual(fs.readdirSync(dir).sort(), slides);
        let expected = '';
        for (const step of lesson.steps) expected += (await render(collectionOf(step), step.events)).stdout;
        assert.equal(stdout, expected);
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});
