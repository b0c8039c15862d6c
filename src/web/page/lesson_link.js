// A whole lesson in a link's fragment: "#lesson=" and then the lesson
// file's text, compressed and in base64url as a view's link packs its view
// (view_link.js), so that a teacher can pass a lesson on without a site.
import { errorMessage } from "./error_message.js";
import { compressed, decompressed, fromBase64Url, toBase64Url } from "./view_link.js";

const kPrefix = "#lesson=";

/** @param {string} hash */
export function isLessonFragment(hash) {
  return hash.startsWith(kPrefix);
}

/** @param {string} source  a lesson file's text */
export async function lessonFragment(source) {
  return kPrefix + toBase64Url(await compressed(new TextEncoder().encode(source)));
}

// The lesson file's text in a fragment; throws an Error that says, after
// "The link's lesson could not be read: ", why not.
/** @param {string} hash */
export async function readLessonFragment(hash) {
  const bytes = fromBase64Url(hash.slice(kPrefix.length));
  const text = await decompressed(bytes);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(text);
  } catch (error) {
    throw new Error(`it is no UTF-8 text (${errorMessage(error)})`, { cause: error });
  }
}
