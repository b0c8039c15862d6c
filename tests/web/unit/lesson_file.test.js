// The lesson reader: a good file's plain form, and a bad file refused with
// the line where it goes wrong.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { REPO } from '../lib/paths.js';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/lesson_file.js')} */
const { LessonError, readLesson, isSafeLink } = await pageModule('lesson_file.js');

const GOOD = `# A lesson

## First
example: rotation_xq.txt
keys: rr>
orbit: 40,-30
pan: -25,10
zoom: 15
keys: o
task: Step to 1.
check: step == 1 and vector.q < 2
hint: Press >.

Some *stressed* and **strong** words,
with \`code\` and [a link](../docs/page.md).

- one
- two
  goes on
1. first

## Second

\`\`\`collection
2 0 0 1
## not a heading: the collection's own
0
\`\`\`
`;

describe('a good lesson', () => {
  test('its title, steps, views, events, task and text', () => {
    const lesson = readLesson(GOOD);
    assert.equal(lesson.title, 'A lesson');
    assert.equal(lesson.steps.length, 2);
    const [first, second] = lesson.steps;
    assert.deepEqual(first.collection, { example: 'rotation_xq.txt' });
    assert.deepEqual(first.events, [
      { keys: 'rr>' },
      { orbit: [40, -30] },
      { pan: [-25, 10] },
      { zoom: 15 },
      { keys: 'o' },
    ]);
    assert.equal(first.task, 'Step to 1.');
    assert.equal(first.hint, 'Press >.');
    assert.equal(first.check?.length, 2);
    assert.deepEqual(first.text, [
      {
        paragraph: [
          { text: 'Some ' },
          { em: 'stressed' },
          { text: ' and ' },
          { strong: 'strong' },
          { text: ' words, with ' },
          { code: 'code' },
          { text: ' and ' },
          { link: '../docs/page.md', text: 'a link' },
          { text: '.' },
        ],
      },
      { list: [[{ text: 'one' }], [{ text: 'two' }, { text: ' ' }, { text: 'goes on' }]], ordered: false },
      { list: [[{ text: 'first' }]], ordered: true },
    ]);
    assert.deepEqual(second.collection, { text: "2 0 0 1\n## not a heading: the collection's own\n0\n" });
    assert.equal(second.line, 22);
    assert.equal(second.check, null);
    assert.deepEqual(second.text, []);
  });

  test('markup in the text stays text', () => {
    const lesson = readLesson('# T\n\n## S\nexample: a.txt\n\n<img src=x onerror=alert(1)> & <b>\n');
    assert.deepEqual(lesson.steps[0].text, [{ paragraph: [{ text: '<img src=x onerror=alert(1)> & <b>' }] }]);
  });

  test('links: http(s) and relative only', () => {
    for (const href of ['https://example.org/a', 'http://example.org', 'page.md', '../docs/x.md#y', '#top']) {
      assert.equal(isSafeLink(href), true, href);
    }
    for (const href of ['javascript:alert(1)', 'JavaScript:x', 'data:text/html,x', '//evil.example', 'file:///etc', 'a\\b']) {
      assert.equal(isSafeLink(href), false, href);
    }
  });
});

describe('a bad lesson, said at its line', () => {
  const step = '## S\nexample: a.txt\n';
  /** @type {[string, string, number, RegExp][]} */
  const cases = [
    ['empty', '\n\n', 1, /empty/],
    ['no title', 'Just words\n', 1, /begins with its title/],
    ['no step', '# T\n\n', 1, /no step/],
    ['text before the steps', '# T\nwords\n' + step, 2, /after the title come the steps/],
    ['an unknown field', '# T\n## S\nexample: a.txt\ncolour: red\n', 4, /no field/],
    ['a field twice', '# T\n## S\nexample: a.txt\nexample: b.txt\n', 4, /example twice/],
    ['an empty field', '# T\n## S\nexample:\n', 3, /example is empty/],
    ['no view', '# T\n\n## S\ntask: t\n', 3, /no view/],
    ['both views', '# T\n## S\nexample: a.txt\n\n```collection\n0 0 0 1\n0\n```\n', 5, /both/],
    ['an unclosed collection', '# T\n## S\n\n```collection\n0 0 0 1\n', 4, /never closed/],
    ['another fence', '# T\n' + step + '\n```js\nx\n```\n', 5, /only fenced block/],
    ['a bad key', '# T\n## S\nexample: a.txt\nkeys: r\u00e9\n', 4, /printable ASCII/],
    ['a drag of one number', '# T\n## S\nexample: a.txt\norbit: 40\n', 4, /DX,DY/],
    ['a drag too long', '# T\n## S\nexample: a.txt\npan: 1,99999999\n', 4, /whole pixels/],
    ['a fractional zoom', '# T\n## S\nexample: a.txt\nzoom: 1.5\n', 4, /whole pixels/],
    ['a bad check', '# T\n## S\nexample: a.txt\ntask: t\ncheck: step = 6\n', 5, /the check: .*compares nothing/],
    ['a check without a task', '# T\n## S\nexample: a.txt\ncheck: step == 6\n', 4, /needs a task/],
    ['a script link', '# T\n' + step + '\nSee\n[this](javascript:alert(1)) now\n', 6, /neither http/],
    ['a deeper heading', '# T\n' + step + '\n### More\n', 5, /headings/],
    ['a step without a title', '# T\n##  \nexample: a.txt\n', 2, /no title/],
  ];
  for (const [name, source, line, message] of cases) {
    test(name, () => {
      assert.throws(
        () => readLesson(source),
        (/** @type {unknown} */ error) => {
          assert.ok(error instanceof LessonError);
          assert.equal(error.line, line);
          assert.match(error.message, new RegExp(`^line ${line}: `));
          assert.match(error.message, message);
          return true;
        },
      );
    });
  }
});

// The faults that the renderer's reader is tested with too, each after a
// "==== " line that holds what the reader says of it.
describe('the faults both readers share', () => {
  const table = fs.readFileSync(path.join(REPO, 'tests', 'app', 'fixtures', 'lesson_faults.txt'), 'utf8');
  const cases = table.split(/^==== /m).slice(1);
  test('the table holds its cases', () => assert.ok(cases.length >= 25));
  for (const entry of cases) {
    const said = entry.slice(0, entry.indexOf('\n'));
    test(said, () => {
      assert.throws(
        () => readLesson(entry.slice(said.length + 1)),
        (error) => error instanceof LessonError && error.message === said,
      );
    });
  }
});
