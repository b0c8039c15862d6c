// Edits of a collection's text by the places its report gives (see
// src/web/platform/collection_report_json.h), so that the text stays the
// user's own but for the numbers changed. Every function takes the text and
// the report of that text, and gives the new text; the report's places are
// then out of date, except after replaceValue, which keeps them in step.
//
// The report counts bytes, the text UTF-16 units: they agree, since the
// reader stops at the first byte that is no ASCII, so every number it placed
// stands before any other character.

/** @typedef {import("./collection_report.js").CollectionReport} CollectionReport */
/** @typedef {import("./collection_report.js").ReportValue} ReportValue */

// Parameters for a new record of each code.
/** @type {Record<number, string>} */
const kNewRecords = {
  1: "1 1 1 1 1",
  2: "1 0 0 0 0",
  3: "30 1 0 0 0 0 0",
  4: "0 1 1 1 1",
  5: "0.1 0 0 0 1",
  6: "15 1 0 0 0 0 0",
};

/** @param {CollectionReport} report @returns {ReportValue[]} */
function values(report) {
  const all = [...report.projectionVector, report.count];
  for (const record of report.records) all.push(record.code, ...record.parameters);
  return all;
}

/** @param {ReportValue} value */
function inFile(value) {
  return value.offset >= 0;
}

// Whether records can be added, removed and moved: the count and every
// record stand in the file, and every record is in the report.
/** @param {CollectionReport} report */
export function structureEditable(report) {
  return report.opened && report.recordsLeftOut === 0 && values(report).every(inFile);
}

// The value's number rewritten as `number`; later places move with it.
/**
 * @param {string} text @param {CollectionReport} report @param {ReportValue} value
 * @param {string} number
 */
export function replaceValue(text, report, value, number) {
  const end = value.offset + value.length;
  const delta = number.length - value.length;
  for (const other of values(report)) {
    if (other !== value && inFile(other) && other.offset >= end) other.offset += delta;
  }
  value.length = number.length;
  return text.slice(0, value.offset) + number + text.slice(end);
}

// From the code's first character to the last parameter's last.
/** @param {import("./collection_report.js").ReportRecord} record */
function recordSpan(record) {
  let end = record.code.offset + record.code.length;
  for (const p of record.parameters) end = Math.max(end, p.offset + p.length);
  return { start: record.code.offset, end };
}

/** @param {string} text @param {CollectionReport} report @param {number} count */
function withCount(text, report, count) {
  const c = report.count;
  return text.slice(0, c.offset) + String(count) + text.slice(c.offset + c.length);
}

// Record `index` (from 0) taken out, with its line when it stands alone on it.
/** @param {string} text @param {CollectionReport} report @param {number} index */
export function removeRecord(text, report, index) {
  let { start, end } = recordSpan(report.records[index]);
  const lineStart = text.lastIndexOf("\n", start - 1) + 1;
  let lineEnd = text.indexOf("\n", end);
  if (lineEnd === -1) lineEnd = text.length;
  const alone =
    text.slice(lineStart, start).trim() === "" && text.slice(end, lineEnd).trim() === "";
  if (alone) {
    start = lineStart;
    end = Math.min(lineEnd + 1, text.length);
  }
  const removed = text.slice(0, start) + text.slice(end);
  return withCount(removed, report, report.records.length - 1);
}

// Record `index` swapped with the one before it (`by` -1) or after it (+1).
/**
 * @param {string} text @param {CollectionReport} report @param {number} index
 * @param {number} by
 */
export function moveRecord(text, report, index, by) {
  const [first, second] = [index, index + by].sort((a, b) => a - b);
  const a = recordSpan(report.records[first]);
  const b = recordSpan(report.records[second]);
  return (
    text.slice(0, a.start) +
    text.slice(b.start, b.end) +
    text.slice(a.end, b.start) +
    text.slice(a.start, a.end) +
    text.slice(b.end)
  );
}

// A record of `code` with its default parameters, on a line of its own after
// the last record read (after the count when there is none).
/** @param {string} text @param {CollectionReport} report @param {number} code */
export function addRecord(text, report, code) {
  const records = report.records;
  const after =
    records.length > 0
      ? recordSpan(records[records.length - 1]).end
      : report.count.offset + report.count.length;
  const added = text.slice(0, after) + `\n${code} ${kNewRecords[code]}` + text.slice(after);
  return withCount(added, report, records.length + 1);
}

// The report's places moved from the text of the bytes (`decoded`) to the
// text the editor shows, whose line ends are all "\n".
/** @param {CollectionReport} report @param {string} decoded */
export function placesInShownText(report, decoded) {
  // The values stand in file order, so one walk through the text serves.
  let at = decoded.indexOf("\r\n");
  let before = 0;
  for (const value of values(report)) {
    if (!inFile(value)) continue;
    while (at !== -1 && at < value.offset) {
      ++before;
      at = decoded.indexOf("\r\n", at + 2);
    }
    value.offset -= before;
  }
}

// The text as a text area keeps it: every line end "\n".
/** @param {string} decoded */
export function shownText(decoded) {
  return decoded.replace(/\r\n?/g, "\n");
}
