// The viewer's WebAssembly, fetched once a page and handed to every start:
// quadrivue.js is loaded once, and a start that fetched the wasm again
// after a new build reached the site would load the new build's program
// into the old build's glue ("LinkError"). A copy that is not WebAssembly
// (damaged where it was kept) is fetched once more, past the browser's
// caches, before the page gives up.
import { fileProblem } from "./start_failure.js";

const kProgram = "quadrivue.wasm";

/** @type {Promise<Uint8Array<ArrayBuffer>> | null} */
let kept = null;

/** @param {RequestInit} [init] @returns {Promise<Uint8Array<ArrayBuffer> | null>} null when it is no WebAssembly */
async function fetchProgram(init = {}) {
  let response;
  try {
    // As the page's preload asks for it, so that the preload is used.
    response = await fetch(kProgram, { credentials: "same-origin", ...init });
  } catch {
    throw new Error(
      `The viewer's program could not be loaded (${kProgram}: the network did not answer). ` +
        "Check the connection, then reload the page.",
    );
  }
  if (!response.ok) {
    throw new Error(
      `The viewer's program could not be loaded (${kProgram}: HTTP ${response.status}). ` +
        "Reload the page to try again; if it stays, the site is missing a file.",
    );
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  return WebAssembly.validate(bytes) ? bytes : null;
}

async function loadProgram() {
  const bytes = (await fetchProgram()) ?? (await fetchProgram({ cache: "reload" }));
  if (bytes !== null) return bytes;
  // Damaged twice: the site's own copy, or a network that changes it.
  const problem = await fileProblem(kProgram);
  throw new Error(
    `The viewer's program (${kProgram}) is damaged: the copy this browser kept and a fresh ` +
      `one from the site both fail to compile${problem === null ? "" : ` (${problem})`}, so ` +
      "reloading will not mend it. Try again later, or tell the site's owner.",
  );
}

/**
 * The program's bytes, the same for every start of this page, or undefined
 * for the page in one file, whose quadrivue.js holds them; rejects with the
 * sentence to show when there are none to be had, and asks afresh at the
 * next start then.
 * @returns {Promise<Uint8Array<ArrayBuffer> | undefined>}
 */
export async function programBytes() {
  // The page in one file holds its examples too, and nothing beside it.
  if (document.getElementById("shipped-examples") !== null) return undefined;
  kept ??= loadProgram();
  kept.catch(() => {
    kept = null;
  });
  return kept;
}
