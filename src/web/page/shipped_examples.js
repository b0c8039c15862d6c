// The shipped examples' bytes: from the page itself where it carries them
// (quadrivue.html, the page in one file, which may fetch nothing: a page
// opened from disk is refused every fetch), else from the site's examples/.

/** @type {Record<string, string> | null | undefined} */
let carried;

/** @returns {Record<string, string> | null} the examples the page holds, by file name */
function carriedExamples() {
  if (carried === undefined) {
    const element = document.getElementById("shipped-examples");
    carried = element === null ? null : JSON.parse(element.textContent ?? "{}");
  }
  return carried ?? null;
}

/**
 * A file of this site, fetched past the browser's cache.
 * @param {string | URL} url
 * @returns {Promise<Uint8Array<ArrayBuffer>>}
 */
export async function fetchBytes(url) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * The file of the shipped example `name`; rejects with why it cannot be had.
 * @param {string} name
 * @returns {Promise<Uint8Array<ArrayBuffer>>}
 */
export async function exampleBytes(name) {
  const examples = carriedExamples();
  if (examples !== null) {
    if (!Object.hasOwn(examples, name)) throw new Error("not in this page");
    return new TextEncoder().encode(examples[name]);
  }
  return fetchBytes("examples/" + encodeURIComponent(name));
}
