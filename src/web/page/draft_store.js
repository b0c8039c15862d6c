// Typing not applied yet, kept across a reload where the browser keeps
// storage for the page: with the text it was typed over, so that it comes
// back only onto that collection, never onto another that a link or a file
// brings.

const kKey = "quadrivue.draft";

// A short stand-in for a text (its length and a 53-bit hash), so that a
// draft over a megabyte does not take two megabytes of storage.
/** @param {string} text */
export function fingerprint(text) {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  const hash = 4294967296 * (2097151 & h2) + (h1 >>> 0);
  return `${text.length}:${hash.toString(36)}`;
}

export class DraftStore {
  /** @param {Pick<Storage, "getItem" | "setItem" | "removeItem"> | null} storage */
  constructor(storage) {
    this.storage = storage;
  }

  // The page's own storage, or none where reading it throws (a sandboxed
  // frame) or it is missing.
  static local() {
    try {
      return new DraftStore(window.localStorage ?? null);
    } catch {
      return new DraftStore(null);
    }
  }

  /**
   * The draft typed over `base`, or null.
   * @param {string} base @returns {string | null}
   */
  draftOver(base) {
    try {
      const kept = this.storage?.getItem(kKey) ?? null;
      if (kept === null) return null;
      const { over, text } = JSON.parse(kept);
      return over === fingerprint(base) && typeof text === "string" && text !== base ? text : null;
    } catch {
      return null;
    }
  }

  /** @param {string} base @param {string} text */
  keep(base, text) {
    try {
      this.storage?.setItem(kKey, JSON.stringify({ over: fingerprint(base), text }));
    } catch {
      // Full or refused: the draft is only lost on reload, as without storage.
      this.drop();
    }
  }

  drop() {
    try {
      this.storage?.removeItem(kKey);
    } catch {
      // Nothing kept where nothing can be.
    }
  }
}
