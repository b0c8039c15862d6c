// The table of records as a form over the text: the report of the text it
// edits, kept in step by its own edits, and what each input held as the user
// came to it. The table itself is records_table.js's.
import { decodeCollection } from "./collection_encoding.js";
import { placesInShownText, replaceValue, shownText } from "./collection_edits.js";
import { megabytes } from "./progress_note.js";
import { valueAt } from "./records_table.js";

/** @typedef {import("./collection_report.js").CollectionReport} CollectionReport */

/**
 * What the table is now: "large" (the collection is not shown), "reading"
 * (no report yet), "changed" (the text is not what was read) or "ready";
 * and what the sentence above it says.
 * @param {object} table
 * @param {{ bytes: number, maxBytes: number } | null} table.tooLarge  the
 *   collection's size and what the editor shows, when it is too large
 * @param {CollectionReport | null} table.report
 * @param {boolean} table.live  the report is of the text shown
 * @param {boolean} table.structural  records can be added, removed and moved
 * @returns {[string, string]}
 */
export function tableState({ tooLarge, report, live, structural }) {
  if (tooLarge !== null) {
    return [
      "large",
      `The collection (${megabytes(tooLarge.bytes)}) is larger than the editor ` +
        `shows (${megabytes(tooLarge.maxBytes)}): the viewer runs on it, and Save the ` +
        "collection saves it whole.",
    ];
  }
  if (report === null) return ["reading", "Reading the collection\u2026"];
  if (!live) return ["changed", "The text has changed since it was read: Apply to read it again."];
  if (structural) return ["ready", ""];
  const why =
    report.recordsLeftOut > 0
      ? `The table shows the first ${report.records.length} records`
      : "Reading failed before the last record";
  return ["ready", `${why}, so records can be edited but not added, removed or moved.`];
}

/** @template K @typedef {{ get(key: K): string | undefined, set(key: K, value: string): unknown }} EntryStarts */

/** @template K */
export class RecordsForm {
  /** @param {EntryStarts<K>} entryStarts  what each input held as the user came to it */
  constructor(entryStarts) {
    /** @type {CollectionReport | null} the report of the current start */
    this.report = null;
    // The text the report is of, kept in step by the form's edits; once the
    // user types in the text itself the table waits for the next Apply.
    /** @type {string | null} */
    this.reportText = null;
    this.entryStarts = entryStarts;
  }

  // The report of a start's bytes, its places moved into the text shown.
  /** @param {CollectionReport} report @param {Uint8Array} bytes */
  read(report, bytes) {
    const decoded = decodeCollection(bytes).text;
    placesInShownText(report, decoded);
    this.report = report;
    this.reportText = shownText(decoded);
  }

  // Until the next start brings its own.
  forget() {
    this.report = null;
  }

  /** @param {string} text @returns {this is { report: CollectionReport }} */
  editable(text) {
    return this.report !== null && text === this.reportText;
  }

  /**
   * `text` with the value at `path` written as `number`, the report kept in
   * step; only while editable(text).
   * @param {string} text @param {string} path @param {string} number
   */
  replace(text, path, number) {
    const report = this.report;
    if (report === null) throw new Error("records_form.js: a value replaced with no report");
    const value = valueAt(report, path);
    const replaced = replaceValue(text, report, value, number);
    value.text = number;
    this.reportText = replaced;
    return replaced;
  }

  // The user came to the input of the value at `path`.
  /** @param {K} input @param {string} path */
  enter(input, path) {
    if (this.report !== null) this.entryStarts.set(input, valueAt(this.report, path).text);
  }

  /**
   * An entry refused as a whole ("4 5") writes nothing, so what it wrote
   * while it was still one number ("4", applied meanwhile) is taken back:
   * `text` with the number the input held as the user came to it, or null
   * when that is what it holds.
   * @param {string} text @param {string} path @param {K} input
   * @returns {string | null}
   */
  takeBack(text, path, input) {
    if (this.report === null) return null;
    const before = this.entryStarts.get(input);
    if (before === undefined || valueAt(this.report, path).text === before) return null;
    return this.replace(text, path, before);
  }
}
