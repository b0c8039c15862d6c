// The shipped lessons' text: from the page itself where it carries them
// (quadrivue.html, which may fetch nothing), else from the site's lessons/.
import { fetchBytes } from "./shipped_examples.js";

/** @type {Record<string, string> | null | undefined} */
let carried;

/** @returns {Record<string, string> | null} the lessons the page holds, by file name */
function carriedLessons() {
  if (carried === undefined) {
    const element = document.getElementById("shipped-lessons");
    carried = element === null ? null : JSON.parse(element.textContent ?? "{}");
  }
  return carried ?? null;
}

// The file name of the lesson ?lesson= names: "introduction" or
// "introduction.md"; null for a name that is no plain file name.
/** @param {string} name */
export function lessonFileName(name) {
  if (!/^[A-Za-z0-9][A-Za-z0-9_.-]*$/.test(name)) return null;
  return name.endsWith(".md") ? name : `${name}.md`;
}

/**
 * The text of the shipped lesson `fileName`; rejects with why it cannot be had.
 * @param {string} fileName
 * @returns {Promise<string>}
 */
export async function lessonText(fileName) {
  const lessons = carriedLessons();
  if (lessons !== null) {
    if (!Object.hasOwn(lessons, fileName)) throw new Error("not in this page");
    return lessons[fileName];
  }
  const bytes = await fetchBytes("lessons/" + encodeURIComponent(fileName));
  return new TextDecoder().decode(bytes);
}
