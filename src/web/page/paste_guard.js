// A paste that would make the text larger than the editor shows is taken as
// the file button takes a large file: the browser would hold the page for
// seconds laying it out.
import { encodeCollection } from "./collection_encoding.js";

/**
 * As much of a text area as the guard reads.
 * @typedef {Pick<HTMLTextAreaElement, "value" | "selectionStart" | "selectionEnd">
 *   & EventTarget} PasteField
 */

/**
 * The collection that pasting `pasted` over the selection of `field` would
 * make, in `encoding`, when it is larger than `maxBytes`; else null.
 * @param {Pick<PasteField, "value" | "selectionStart" | "selectionEnd">} field
 * @param {string} pasted
 * @param {import("./collection_encoding.js").CollectionEncoding} encoding
 * @param {number} maxBytes
 * @returns {Uint8Array<ArrayBuffer> | null}
 */
export function largePaste(field, pasted, encoding, maxBytes) {
  const { value, selectionStart, selectionEnd } = field;
  const kept = value.length - (selectionEnd - selectionStart);
  // At most three bytes of UTF-8 a character: surely small enough.
  if (3 * (kept + pasted.length) <= maxBytes) return null;
  const text = value.slice(0, selectionStart) + pasted + value.slice(selectionEnd);
  const bytes = encodeCollection(text, encoding);
  return bytes.length > maxBytes ? bytes : null;
}

/**
 * Takes each paste into `field` too large for it to `startLarge` in place
 * of the field. The guard listens on `target` (the field itself, or what
 * holds it) before the field hears of the paste: a code editor takes a
 * paste in its own listener, unless the paste was refused first.
 * @param {Pick<PasteField, "value" | "selectionStart" | "selectionEnd">} field
 * @param {object} parts
 * @param {() => import("./collection_encoding.js").CollectionEncoding} parts.encoding
 *   the collection's, in which the pasted text is made bytes
 * @param {number} parts.maxBytes
 * @param {(bytes: Uint8Array<ArrayBuffer>) => void} parts.startLarge
 * @param {AbortSignal} parts.signal  ends the guard
 * @param {EventTarget} [parts.target]  where it listens, the field by default
 * @param {(target: EventTarget | null) => boolean} [parts.into]  whether a
 *   paste that `target` hears is one into the field
 */
export function guardPastes(field, { encoding, maxBytes, startLarge, signal, target, into = () => true }) {
  const at = target ?? /** @type {EventTarget} */ (/** @type {unknown} */ (field));
  at.addEventListener(
    "paste",
    (event) => {
      if (!into(event.target)) return;
      const pasted = /** @type {ClipboardEvent} */ (event).clipboardData?.getData("text/plain") ?? "";
      const bytes = largePaste(field, pasted, encoding(), maxBytes);
      if (bytes === null) return;
      event.preventDefault();
      startLarge(bytes);
    },
    { signal, capture: true },
  );
}
