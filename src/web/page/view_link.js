// The whole view as a link's fragment, "#view=" and then base64url: the
// collection (a shipped example by its name, any other file itself) and the
// events since the start as the event log keeps them, as JSON, compressed
// with the browser's CompressionStream ("deflate-raw"). A file of UTF-8 is
// its text; any other file is its bytes, one character a byte (U+0000 to
// U+00FF), so that it comes back byte for byte. The fragment never reaches
// a server.
//
//   { "example": "rotation_xq.txt", "events": [{ "keys": "rr>" }, { "orbit": [40, -30] }] }
//   { "text": "2 0 0 1\n0\n", "events": [] }
//   { "bytes": "2 0 0 1\n0\n\u00e9\n", "events": [] }
import { byteString, bytesOfByteString, utf8Text } from "./collection_encoding.js";
import { errorMessage } from "./error_message.js";
import { kFramesPerDrag, kFramesPerKey, kMaxDragPixels } from "./shared_facts.js";

const kPrefix = "#view=";
const kFormat = "deflate-raw";
// What a link may unpack to: far more than any collection with a long
// session of events, far less than what would hang the page.
const kMaxUnpacked = 16 * 1024 * 1024;
// The most keys and drags a link plays: some four minutes of playing, with
// its progress shown, and far more than a figure needs.
export const kMaxViewEvents = 100000;

// The frames `events` draw, as the renderer counts them.
/** @param {import("./viewer_events.js").ViewerEvent[]} events */
export function eventFrames(events) {
  let frames = 0;
  for (const event of events) {
    frames += "keys" in event ? event.keys.length * kFramesPerKey : kFramesPerDrag;
  }
  return frames;
}

/** @param {string} hash */
export function isViewFragment(hash) {
  return hash.startsWith(kPrefix);
}

/** @param {Uint8Array} bytes */
export function toBase64Url(bytes) {
  return btoa(byteString(bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

/** @param {string} text */
export function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) {
    throw new Error("it is not base64url");
  }
  const padding = "===".slice((text.length + 3) % 4);
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/") + padding);
  return /** @type {Uint8Array<ArrayBuffer>} */ (bytesOfByteString(binary));
}

/** @param {Uint8Array<ArrayBuffer>} bytes */
export async function compressed(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream(kFormat));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

/** @param {Uint8Array<ArrayBuffer>} bytes */
export async function decompressed(bytes) {
  const reader = new Blob([bytes])
    .stream()
    .pipeThrough(new DecompressionStream(kFormat))
    .getReader();
  const chunks = [];
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > kMaxUnpacked) {
        reader.cancel();
        throw new Error("it unpacks to more than 16 MB");
      }
      chunks.push(value);
    }
  } catch (error) {
    const message = errorMessage(error);
    throw new Error(message.startsWith("it ") ? message : "it does not unpack", {
      cause: error,
    });
  }
  const all = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}

/**
 * What a link holds of a file: its text, or its bytes where it is no UTF-8.
 * @param {Uint8Array} bytes
 * @returns {{ text: string } | { bytes: string }}
 */
function packedFile(bytes) {
  const text = utf8Text(bytes);
  return text === null ? { bytes: byteString(bytes) } : { text };
}

// The fragment for `view`: { example } or { bytes } (the file), and
// { events }.
/**
 * @typedef {({ example: string } | { bytes: Uint8Array<ArrayBuffer> })
 *   & { events: import("./viewer_events.js").ViewerEvent[] }} View
 */
/** @param {View} view */
export async function viewFragment(view) {
  const json = JSON.stringify(
    "example" in view
      ? { example: view.example, events: view.events }
      : { ...packedFile(view.bytes), events: view.events },
  );
  return kPrefix + toBase64Url(await compressed(new TextEncoder().encode(json)));
}

/** @param {unknown} value */
function isPixels(value) {
  return Number.isInteger(value) && Math.abs(/** @type {number} */ (value)) <= kMaxDragPixels;
}

// A key reaches the viewer as one byte other than 0.
/** @param {unknown} value */
function isKeys(value) {
  if (typeof value !== "string") return false;
  for (let i = 0; i < value.length; ++i) {
    const code = value.charCodeAt(i);
    if (code === 0 || code > 0xff) return false;
  }
  return true;
}

/** @param {unknown} event */
function isEvent(event) {
  if (typeof event !== "object" || event === null || Array.isArray(event)) return false;
  const kinds = Object.keys(event);
  if (kinds.length !== 1) return false;
  const value = /** @type {Record<string, unknown>} */ (event)[kinds[0]];
  switch (kinds[0]) {
    case "keys":
      return isKeys(value);
    case "orbit":
    case "pan":
      return Array.isArray(value) && value.length === 2 && value.every(isPixels);
    case "zoom":
      return isPixels(value);
    default:
      return false;
  }
}

// The view a fragment holds, { example } or { bytes } (the file) with
// { events }; throws an Error whose message says, after "The link's view
// could not be read: ", why not.
/** @param {string} hash @returns {Promise<View>} */
export async function readViewFragment(hash) {
  const bytes = fromBase64Url(hash.slice(kPrefix.length));
  let view;
  try {
    view = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(await decompressed(bytes)));
  } catch (error) {
    const message = errorMessage(error);
    throw new Error(message.startsWith("it ") ? message : "it holds no view", {
      cause: error,
    });
  }
  const kinds = ["example", "text", "bytes"].filter((kind) => typeof view?.[kind] === "string");
  if (kinds.length !== 1) throw new Error("it names no collection");
  if (!Array.isArray(view.events) || !view.events.every(isEvent)) {
    throw new Error("its events are not keys and drags");
  }
  if (kinds[0] === "example") return { example: view.example, events: view.events };
  const file =
    kinds[0] === "text" ? new TextEncoder().encode(view.text) : bytesOfByteString(view.bytes);
  if (file === null) throw new Error("its collection's bytes are not bytes");
  return { bytes: file, events: view.events };
}
