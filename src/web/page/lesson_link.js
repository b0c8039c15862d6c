// A whole lesson in a link's fragment: "#lesson=" and then the lesson
// file's text, compressed and in base64url as a view's link packs its view
// (view_link.js), so that a teacher can pass a lesson on without a site.
import { errorMessage } from "./error_message.js";
import { compressed, decompressed, fromBase64Url, toBase64Url } from "./view_link.js";

const kPrefix = "#lesson=";
// After the packed file, the step the address keeps across a reload:
// "&step=3" (from 1); base64url has no "&".
const kStep = "&step=";

/** @param {string} hash */
export function isLessonFragment(hash) {
  return hash.startsWith(kPrefix);
}

// The fragment of the lesson `source`, at its first step or at step
// `index` (from 0).
/** @param {string} source  a lesson file's text @param {number} [index] */
export async function lessonFragment(source, index = 0) {
  const packed = kPrefix + toBase64Url(await compressed(new TextEncoder().encode(source)));
  return index > 0 ? `${packed}${kStep}${index + 1}` : packed;
}

// The step (from 0) a fragment opens at: 0 without one, or past a bad one.
/** @param {string} hash */
export function lessonFragmentStep(hash) {
  const at = hash.indexOf(kStep);
  const step = at < 0 ? "" : hash.slice(at + kStep.length);
  return /^[1-9]\d{0,5}$/.test(step) ? Number(step) - 1 : 0;
}

// The lesson file's text in a fragment; throws an Error that says, after
// "The link's lesson could not be read: ", why not.
/** @param {string} hash */
export async function readLessonFragment(hash) {
  const end = hash.indexOf(kStep);
  const bytes = fromBase64Url(hash.slice(kPrefix.length, end < 0 ? hash.length : end));
  const text = await decompressed(bytes);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(text);
  } catch (error) {
    throw new Error(`it is no UTF-8 text (${errorMessage(error)})`, { cause: error });
  }
}
