// What a caught error says, for a sentence of the page: anything may be
// thrown, and only an Error has a message of its own.

/** @param {unknown} error */
export function errorMessage(error) {
  return error instanceof Error ? error.message : String(error);
}
