// A collection file's bytes as text for the editor, and the editor's text
// back as bytes, so that a file comes back byte for byte but for what the
// user changed. The reader itself reads ASCII only; the rest of a file
// (comments, names) may be in any encoding, and is kept.
//
// A file that is UTF-8 shows as such, a byte-order mark kept as U+FEFF. Any
// other file is taken as Latin-1 (ISO 8859-1): each byte the character of
// its own value, which shows a Latin-1 file as it was written and maps any
// bytes whatever to characters and back without loss. A text area holds
// "\n" alone for a line end: a file's own line ends ("\r\n", "\r") come
// back, each where it was while the text keeps its lines (a number edited);
// lines that the user added get the file's first kind.

/**
 * How a file's text is made bytes again.
 * @typedef {object} CollectionEncoding
 * @property {boolean} latin1 one byte a character (U+0000 to U+00FF), not UTF-8
 * @property {string} lineEnd what "\n" of the text is written as
 * @property {string[] | null} lineEnds or, for a file of more than one kind,
 *   what its n-th "\n" is written as (lineEnd past the last)
 */

/** @type {CollectionEncoding} */
export const kUtf8 = { latin1: false, lineEnd: "\n", lineEnds: null };

const utf8Decoder = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
const utf8Encoder = new TextEncoder();

/**
 * The text of UTF-8 `bytes`, or null when they are not UTF-8.
 * @param {Uint8Array} bytes
 * @returns {string | null}
 */
export function utf8Text(bytes) {
  try {
    return utf8Decoder.decode(bytes);
  } catch {
    return null;
  }
}

/**
 * One character a byte, of the byte's value.
 * @param {Uint8Array} bytes
 * @returns {string}
 */
export function byteString(bytes) {
  let text = "";
  const kChunk = 0x8000;
  for (let i = 0; i < bytes.length; i += kChunk) {
    text += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + kChunk)));
  }
  return text;
}

/**
 * The bytes of a string of byteString's, or null when a character of it
 * is above U+00FF.
 * @param {string} text
 * @returns {Uint8Array<ArrayBuffer> | null}
 */
export function bytesOfByteString(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    if (code > 0xff) return null;
    bytes[i] = code;
  }
  return bytes;
}

/**
 * The line ends of `text`, as encodeCollection writes them back.
 * @param {string} text
 * @returns {{ lineEnd: string, lineEnds: string[] | null }}
 */
function lineEndsOf(text) {
  // Most files have one kind: told without a list of millions of lines.
  if (!text.includes("\r")) return { lineEnd: "\n", lineEnds: null };
  if (!/\r(?!\n)|(?<!\r)\n/.test(text)) return { lineEnd: "\r\n", lineEnds: null };
  if (!text.includes("\n")) return { lineEnd: "\r", lineEnds: null };
  const ends = /** @type {string[]} */ (text.match(/\r\n|\r|\n/g));
  return { lineEnd: ends[0], lineEnds: ends };
}

/**
 * `text` with its n-th "\n" written as the n-th line end of `encoding`.
 * @param {string} text
 * @param {CollectionEncoding} encoding
 * @returns {string}
 */
function withLineEnds(text, encoding) {
  const { lineEnd, lineEnds } = encoding;
  if (lineEnds === null) return lineEnd === "\n" ? text : text.replace(/\n/g, lineEnd);
  let n = 0;
  return text.replace(/\n/g, () => lineEnds[n++] ?? lineEnd);
}

/**
 * The text of a collection file as read (its line ends as they are), and
 * how to make its bytes again.
 * @param {Uint8Array} bytes
 * @returns {{ text: string, encoding: CollectionEncoding }}
 */
export function decodeCollection(bytes) {
  const utf8 = utf8Text(bytes);
  const text = utf8 ?? byteString(bytes);
  return { text, encoding: { latin1: utf8 === null, ...lineEndsOf(text) } };
}

/**
 * The bytes of `text` (line ends "\n", as the editor shows it) in
 * `encoding`. In a Latin-1 file a character above U+00FF, which only the
 * user can have typed, is written as UTF-8: no byte of Latin-1 holds it.
 * @param {string} text
 * @param {CollectionEncoding} encoding
 * @returns {Uint8Array<ArrayBuffer>}
 */
export function encodeCollection(text, encoding) {
  const lined = withLineEnds(text, encoding);
  if (!encoding.latin1) return utf8Encoder.encode(lined);
  const single = bytesOfByteString(lined);
  if (single !== null) return single;
  const parts = [];
  let run = "";
  for (const ch of lined) {
    if (ch.charCodeAt(0) <= 0xff) {
      run += ch;
      continue;
    }
    parts.push(/** @type {Uint8Array<ArrayBuffer>} */ (bytesOfByteString(run)), utf8Encoder.encode(ch));
    run = "";
  }
  parts.push(/** @type {Uint8Array<ArrayBuffer>} */ (bytesOfByteString(run)));
  const bytes = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}
