// The script API's arguments checked before anything reaches the viewer:
// keys and drags in quadrivue-render's terms and bounds, and what load()
// may start. Each check returns the value it passed, or throws an Error
// whose message names the call, the argument and what it must be.
import { kMaxDragPixels } from "./shared_facts.js";

// A name for a value in a message: short, and never the value's markup.
/** @param {unknown} value */
export function described(value) {
  if (value === null) return "null";
  if (Array.isArray(value)) return "an array";
  if (typeof value === "string") {
    const quoted = JSON.stringify(value);
    return quoted.length > 40 ? `${quoted.slice(0, 36)}..."` : quoted;
  }
  if (typeof value === "number") return String(value);
  return `a value of type ${typeof value}`;
}

/**
 * The call `call` takes `expected` arguments.
 * @param {string} call @param {unknown[]} args @param {number} expected
 */
export function checkArity(call, args, expected) {
  if (args.length !== expected) {
    const some = expected === 1 ? "1 argument" : `${expected} arguments`;
    throw new Error(`${call} takes ${some}, not ${args.length}`);
  }
}

// The viewer's keys are bytes other than NUL, and a script's are ASCII, as
// a link's ?keys= are.
/** @param {unknown} keys @returns {string} */
export function checkKeys(keys) {
  if (typeof keys !== "string") {
    throw new Error(`press(keys): keys must be a string, one key a character, not ${described(keys)}`);
  }
  for (const key of keys) {
    const code = key.codePointAt(0) ?? 0;
    if (code === 0 || code > 0x7f) {
      const hex = code.toString(16).toUpperCase().padStart(4, "0");
      throw new Error(
        `press(keys): U+${hex} is no key of the viewer's: its keys are ASCII characters other than NUL`,
      );
    }
  }
  return keys;
}

/**
 * A drag's or a zoom's whole number of pixels, within the renderer's bound.
 * @param {string} call  e.g. "orbit(dx, dy)"
 * @param {string} name  the argument's name
 * @param {unknown} value
 * @returns {number}
 */
export function checkPixels(call, name, value) {
  if (typeof value !== "number" || !Number.isInteger(value) || Math.abs(value) > kMaxDragPixels) {
    throw new Error(
      `${call}: ${name} must be a whole number from -${kMaxDragPixels} to ${kMaxDragPixels}, ` +
        `not ${described(value)}`,
    );
  }
  // -0 is the renderer's 0.
  return value + 0;
}

// Longer names than a file system keeps are no file's.
const kMaxNameLength = 255;

/** @param {string} name */
function isFileName(name) {
  if (name.length > kMaxNameLength || /[/\\]/.test(name)) return false;
  for (let i = 0; i < name.length; ++i) {
    const code = name.charCodeAt(i);
    if (code < 0x20 || code === 0x7f) return false;
  }
  return true;
}

/**
 * What load() starts: a shipped example by its file name, or a collection's
 * text with the name it is saved under.
 * @param {unknown} source
 * @param {readonly string[]} examples  the shipped examples' file names
 * @returns {import("./quadrivue_api.js").LoadSource}
 */
export function checkLoadSource(source, examples) {
  if (typeof source !== "object" || source === null || Array.isArray(source)) {
    throw new Error(`load(source): source must be { example } or { text, name }, not ${described(source)}`);
  }
  const given = /** @type {Record<string, unknown>} */ (source);
  const keys = Object.keys(given);
  if (keys.length === 1 && keys[0] === "example") {
    const example = given.example;
    if (typeof example !== "string" || !examples.includes(example)) {
      throw new Error(
        `load({ example }): ${described(example)} is no shipped example; they are ${examples.join(", ")}`,
      );
    }
    return { example };
  }
  if (keys.includes("text") && keys.every((key) => key === "text" || key === "name")) {
    const { text, name = "" } = given;
    if (typeof text !== "string") {
      throw new Error(`load({ text }): text must be a string, not ${described(text)}`);
    }
    if (typeof name !== "string" || !isFileName(name)) {
      throw new Error(
        `load({ text, name }): name must be a file name of at most ${kMaxNameLength} characters, ` +
          `without a slash, a backslash or a control character, not ${described(name)}`,
      );
    }
    return { text, name };
  }
  throw new Error(
    `load(source): source must hold "example" alone, or "text" and perhaps "name", not ${
      keys.length === 0 ? "nothing" : keys.map((key) => JSON.stringify(key)).join(", ")
    }`,
  );
}
