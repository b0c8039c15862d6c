// Edits of a collection's text by the places in its report: the user's own
// text stays as it was but for the numbers changed, the count follows the
// records, and places on the editor's text are those of its "\n" lines.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { reportOf } from '../lib/reports.js';
import { pageModule } from '../lib/site.js';

/** @typedef {import('../../../src/web/page/collection_report.js').CollectionReport} CollectionReport */

/** @type {typeof import('../../../src/web/page/collection_edits.js')} */
const edits = await pageModule('collection_edits.js');

const TEXT = '2 0 0 1\n2\n3 30 1 0 0 0 0 0\n1 1 1 1 1 1\n';

describe('collection edits', () => {
  test('a value replaced keeps every other byte and the later places in step', () => {
    const report = reportOf(TEXT);
    const angle = report.records[0].parameters[0];
    const text = edits.replaceValue(TEXT, report, angle, '-127.5');
    assert.equal(text, '2 0 0 1\n2\n3 -127.5 1 0 0 0 0 0\n1 1 1 1 1 1\n');
    // Places after it moved by the longer number: as read from the new text.
    const again = reportOf(text);
    for (const [k, record] of report.records.entries()) {
      assert.deepEqual(
        record.parameters.map((p) => [p.offset, p.length]),
        again.records[k].parameters.map((p) => [p.offset, p.length]),
      );
    }
    assert.equal(edits.replaceValue(text, report, report.projectionVector[0], '3'), text.replace(/^2/, '3'));
  });

  const structural = [
    {
      name: 'the first record removed with its line',
      edit: (/** @type {CollectionReport} */ r) => edits.removeRecord(TEXT, r, 0),
      text: '2 0 0 1\n1\n1 1 1 1 1 1\n',
    },
    {
      name: 'the last record removed',
      edit: (/** @type {CollectionReport} */ r) => edits.removeRecord(TEXT, r, 1),
      text: '2 0 0 1\n1\n3 30 1 0 0 0 0 0\n',
    },
    {
      name: 'a record removed from a line it shares',
      edit: (/** @type {CollectionReport} */ r) => edits.removeRecord('2 0 0 1 2 1 1 1 1 1 1 2 1 0 0 0 0', r, 0),
      source: '2 0 0 1 2 1 1 1 1 1 1 2 1 0 0 0 0',
      text: '2 0 0 1 1  2 1 0 0 0 0',
    },
    {
      name: 'a record moved down',
      edit: (/** @type {CollectionReport} */ r) => edits.moveRecord(TEXT, r, 0, 1),
      text: '2 0 0 1\n2\n1 1 1 1 1 1\n3 30 1 0 0 0 0 0\n',
    },
    {
      name: 'a record moved up',
      edit: (/** @type {CollectionReport} */ r) => edits.moveRecord(TEXT, r, 1, -1),
      text: '2 0 0 1\n2\n1 1 1 1 1 1\n3 30 1 0 0 0 0 0\n',
    },
    {
      name: 'a record added after the last',
      edit: (/** @type {CollectionReport} */ r) => edits.addRecord(TEXT, r, 6),
      text: '2 0 0 1\n3\n3 30 1 0 0 0 0 0\n1 1 1 1 1 1\n6 15 1 0 0 0 0 0\n',
    },
    {
      name: 'a record added to none, after the count',
      edit: (/** @type {CollectionReport} */ r) => edits.addRecord('2 0 0 1\n0\n', r, 2),
      source: '2 0 0 1\n0\n',
      text: '2 0 0 1\n1\n2 1 0 0 0 0\n',
    },
  ];
  for (const c of structural) {
    test(c.name, () => {
      const text = c.edit(reportOf(c.source ?? TEXT));
      assert.equal(text, c.text);
    });
  }

  test('records can be added, removed and moved only when all stand in the file', () => {
    assert.equal(edits.structureEditable(reportOf(TEXT)), true);
    const leftOut = { ...reportOf(TEXT), recordsLeftOut: 1 };
    assert.equal(edits.structureEditable(leftOut), false);
    const repeated = reportOf(TEXT);
    repeated.records[1].parameters[4] = { text: '1', offset: -1, length: 0, line: 4, meaning: '' };
    assert.equal(edits.structureEditable(repeated), false);
    assert.equal(edits.structureEditable({ ...reportOf(TEXT), opened: false }), false);
  });

  test('places move from the bytes to the shown text, whose line ends are "\\n"', () => {
    const crlf = TEXT.replace(/\n/g, '\r\n');
    const report = reportOf(crlf);
    edits.placesInShownText(report, crlf);
    const shown = edits.shownText(crlf);
    assert.equal(shown, TEXT);
    const expected = reportOf(TEXT);
    assert.deepEqual(
      report.records.map((r) => [r.code.offset, ...r.parameters.map((p) => p.offset)]),
      expected.records.map((r) => [r.code.offset, ...r.parameters.map((p) => p.offset)]),
    );
    assert.equal(edits.shownText('a\rb\r\nc\n'), 'a\nb\nc\n');
  });
});
