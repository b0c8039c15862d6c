// The editor's text: the collection as it came from outside the editor (an
// example, a file, a drop, a link) and the text area that shows it, but for
// a collection too large to be shown, which runs and is saved as it came.
import { decodeCollection, encodeCollection, kUtf8 } from "./collection_encoding.js";
import { shownText } from "./collection_edits.js";
import { kCollectionFileName } from "./shared_facts.js";

// A collection larger than this runs but stays out of the text and the
// table: the browser takes about a second a megabyte to lay out a text area
// (twenty seconds for a file of 20 MB, the page frozen), and the table would
// have the reader read it all a second time.
export const kMaxShownBytes = 1e6;

/**
 * The collection as it came: its bytes, their text as shown and how that
 * text is made bytes again, the link that names it, the name it is saved
 * under.
 * @typedef {{ bytes: Uint8Array<ArrayBuffer>, text: string,
 *   encoding: import("./collection_encoding.js").CollectionEncoding,
 *   link: string | null, saveName: string }} Origin
 */

/**
 * As much of a text area as the text needs.
 * @typedef {Pick<HTMLTextAreaElement, "value" | "readOnly" | "focus" | "setSelectionRange">} TextField
 */

export class EditorText {
  /** @param {TextField} field @param {number} [maxShownBytes] */
  constructor(field, maxShownBytes = kMaxShownBytes) {
    this.field = field;
    this.maxShownBytes = maxShownBytes;
    /** @type {Origin} */
    this.origin = {
      bytes: new Uint8Array(),
      text: "",
      encoding: kUtf8,
      link: null,
      saveName: kCollectionFileName,
    };
    // Whether the collection of `origin` is too large to be shown.
    this.tooLarge = false;
  }

  /** @param {Uint8Array<ArrayBuffer>} bytes @param {string | null} link @param {string} saveName */
  show(bytes, link, saveName) {
    const { text: decoded, encoding } = decodeCollection(bytes);
    this.origin = { bytes, text: shownText(decoded), encoding, link, saveName };
    this.tooLarge = bytes.length > this.maxShownBytes;
    this.field.value = this.tooLarge ? "" : this.origin.text;
    this.field.readOnly = this.tooLarge;
  }

  // The text that Apply and Save take: the text area's, or the collection
  // too large to be shown in it.
  text() {
    return this.tooLarge ? this.origin.text : this.field.value;
  }

  // What the viewer starts on for the text: the collection as it came while
  // the text is still its own (so that it keeps its link), else the text in
  // the collection's encoding, which no link names.
  /** @returns {{ bytes: Uint8Array<ArrayBuffer>, link: string | null }} */
  collection() {
    const text = this.text();
    if (text === this.origin.text) return { bytes: this.origin.bytes, link: this.origin.link };
    return { bytes: encodeCollection(text, this.origin.encoding), link: null };
  }

  // Selects line `line` (from 1) of the text.
  /** @param {number} line */
  showLine(line) {
    const text = this.field.value;
    let start = 0;
    for (let n = 1; n < line && start !== -1; ++n) start = text.indexOf("\n", start) + 1 || -1;
    if (start === -1) start = text.length;
    let end = text.indexOf("\n", start);
    if (end === -1) end = text.length;
    this.field.focus();
    this.field.setSelectionRange(start, end);
  }
}
