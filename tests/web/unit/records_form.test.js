// The table of records as a form over the text: editable only over the text
// its report is of, edits that keep the report in step, an entry refused as
// a whole taken back to what the input held as the user came to it, and the
// sentence above the table for each state.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { reportOf } from '../lib/reports.js';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/records_form.js')} */
const { RecordsForm, tableState } = await pageModule('records_form.js');

const TEXT = '2 0 0 1\n1\n3 30 1 0 0 0 0 0\n';
const ANGLE = 'records.0.parameters.0';

/** A form over TEXT, read from its bytes with CRLF line ends. */
function formOver() {
  /** @type {import('../../../src/web/page/records_form.js').RecordsForm<string>} */
  const form = new RecordsForm(new Map());
  const crlf = TEXT.replaceAll('\n', '\r\n');
  form.read(reportOf(crlf), new TextEncoder().encode(crlf));
  return form;
}

describe('the records form', () => {
  test('is editable over the text it read, its places in the text as shown', () => {
    const form = formOver();
    assert.equal(form.editable(TEXT), true);
    assert.equal(form.editable(TEXT + ' '), false);
    const text = form.replace(TEXT, ANGLE, '-45');
    assert.equal(text, '2 0 0 1\n1\n3 -45 1 0 0 0 0 0\n');
    // Still in step: the next edit is of the new text.
    assert.equal(form.editable(text), true);
    assert.equal(form.replace(text, 'records.0.parameters.1', '7'), '2 0 0 1\n1\n3 -45 7 0 0 0 0 0\n');
    form.forget();
    assert.equal(form.editable(text), false);
  });

  test('takes an entry back to what the input held as the user came to it', () => {
    const form = formOver();
    form.enter('angle input', ANGLE);
    // "4" applied while it was one number, then "4 5" refused.
    const typed = form.replace(TEXT, ANGLE, '4');
    assert.equal(form.takeBack(typed, ANGLE, 'angle input'), TEXT);
    // Nothing to take back: the value holds what it held, or the input was never entered.
    assert.equal(form.takeBack(TEXT, ANGLE, 'angle input'), null);
    assert.equal(form.takeBack(typed, ANGLE, 'another input'), null);
  });

  test('says what the table is', () => {
    const report = reportOf(TEXT);
    const failed = { ...reportOf(TEXT), recordsLeftOut: 0 };
    const leftOut = { ...reportOf(TEXT), recordsLeftOut: 3 };
    /** @type {[Parameters<typeof tableState>[0], string, RegExp][]} */
    const cases = [
      [{ tooLarge: { bytes: 2e6, maxBytes: 1e6 }, report, live: true, structural: true }, 'large', /larger than the editor/],
      [{ tooLarge: null, report: null, live: false, structural: false }, 'reading', /^Reading the collection\u2026$/],
      [{ tooLarge: null, report, live: false, structural: false }, 'changed', /Apply to read it again/],
      [{ tooLarge: null, report, live: true, structural: true }, 'ready', /^$/],
      [{ tooLarge: null, report: leftOut, live: true, structural: false }, 'ready', /^The table shows the first 1 records, so/],
      [{ tooLarge: null, report: failed, live: true, structural: false }, 'ready', /^Reading failed before the last record, so/],
    ];
    for (const [table, state, sentence] of cases) {
      const [shownState, shownSentence] = tableState(table);
      assert.equal(shownState, state);
      assert.match(shownSentence, sentence);
    }
  });
});
