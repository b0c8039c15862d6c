// Why the viewer's program did not start, in plain words: the toolchain's
// own message asks for a rebuild, which no user of the page can do.

export const kReloadAdvice = "Reload the page to try again; if it stays, the site is missing a file.";

/**
 * Why a file of the site cannot be had ("HTTP 404"), or null when it can.
 * @param {string} url
 * @param {typeof fetch} [fetchFile]
 * @returns {Promise<string | null>}
 */
export async function fileProblem(url, fetchFile = fetch) {
  try {
    const response = await fetchFile(url, { method: "HEAD", cache: "no-store" });
    return response.ok ? null : `HTTP ${response.status}`;
  } catch {
    return "the network did not answer";
  }
}

/**
 * The sentence for a program that failed to start with `error`.
 * @param {unknown} error
 * @param {object} [platform]  what the browser has
 * @param {boolean} [platform.webAssembly]
 * @param {typeof fetch} [platform.fetchFile]
 * @returns {Promise<string>}
 */
export async function whyNotStarted(
  error,
  { webAssembly = typeof WebAssembly === "object", fetchFile = fetch } = {},
) {
  if (!webAssembly) {
    return (
      "This browser runs no WebAssembly, so the viewer cannot start here. Open the page " +
      "in a current browser."
    );
  }
  const problem = await fileProblem("quadrivue.wasm", fetchFile);
  if (problem !== null) {
    return `The viewer's program could not be loaded (quadrivue.wasm: ${problem}). ${kReloadAdvice}`;
  }
  const what = String(error instanceof Error ? error.message : error)
    .replace(/\s*Build with -s ASSERTIONS=1.*$/s, "")
    .replace(/^Aborted\((.*)\)\.?$/s, "$1");
  return `The viewer's program stopped as it started (${what}). ${kReloadAdvice}`;
}
