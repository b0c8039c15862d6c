// A collection's report as the viewer's reader gives it, made in the tests
// from a well-formed text.

/** @type {Record<string, number>} the numbers each record code reads */
const PARAMETERS = { 1: 5, 2: 5, 3: 7, 4: 5, 5: 5, 6: 7 };

// The report the viewer's reader gives of a well-formed `text`: each number
// with its place (offset and length in bytes, line from 1).
/**
 * @param {string} text
 * @returns {import('../../../src/web/page/collection_report.js').CollectionReport}
 */
export function reportOf(text) {
  const values = [...text.matchAll(/\S+/g)].map((m) => ({
    text: m[0],
    offset: m.index,
    length: m[0].length,
    line: text.slice(0, m.index).split('\n').length,
  }));
  const records = [];
  let at = 5;
  while (at < values.length) {
    const code = values[at];
    const n = PARAMETERS[code.text];
    const parameters = values.slice(at + 1, at + 1 + n).map((v) => ({ ...v, meaning: '' }));
    records.push({ code, type: null, stepped: false, stored: true, parameters });
    at += 1 + n;
  }
  return {
    opened: true,
    projectionVector: values.slice(0, 4),
    count: values[4],
    records,
    recordsLeftOut: 0,
    diagnostics: [],
  };
}
