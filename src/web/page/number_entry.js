// A number typed into the records form is taken only once it is one the
// viewer's reader reads whole, and only once it has rested or the field is
// left: "1e", "-" or "." on the way to "1e3", "-2" or ".5" never start the
// viewer afresh, and a number typed digit by digit starts it once.

// How long a typed number must rest before it is taken. Longer than a
// pause between two keys of one number, short enough that a number typed
// and left alone shows in the view within about a second (the editor's own
// pause comes after it).
export const kNumberRestMs = 600;

// A float as the reader reads one: a sign, decimal digits with at most one
// point, and an exponent whose digits are there.
const kReaderFloat = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/**
 * What an entry is: "number" (the reader reads it whole), "refused" (blank,
 * or more than one word: refused at once, as it can never become one
 * number by typing on) or "unfinished" (anything else, "1e" or "-" among
 * them).
 * @param {string} text  the entry, its ends trimmed
 * @returns {"number" | "refused" | "unfinished"}
 */
export function entryKind(text) {
  if (text === "" || /\s/.test(text)) return "refused";
  return kReaderFloat.test(text) ? "number" : "unfinished";
}

/**
 * @typedef {object} Timers
 * @property {(run: () => void, ms: number) => unknown} set
 * @property {(timer: unknown) => void} clear
 */

/** @type {Timers} */
const kWindowTimers = {
  set: (run, ms) => setTimeout(run, ms),
  clear: (timer) => clearTimeout(/** @type {ReturnType<typeof setTimeout>} */ (timer)),
};

// One field's entry: `take(text)` is told of a number once it rests or the
// field is left, and of a refused entry at once; a number is never taken
// twice in a row.
export class NumberEntry {
  /**
   * @param {string} shown  the number the field shows as it is built
   * @param {(text: string) => void} take
   * @param {number} [restMs]
   * @param {Timers} [timers]
   */
  constructor(shown, take, restMs = kNumberRestMs, timers = kWindowTimers) {
    this.taken = shown;
    this.take = take;
    this.restMs = restMs;
    this.timers = timers;
    /** @type {unknown} */
    this.timer = null;
  }

  /**
   * The field's text as typed.
   * @param {string} text
   * @returns {"number" | "refused" | "unfinished"}
   */
  typed(text) {
    this.cancel();
    const kind = entryKind(text);
    if (kind === "refused") this.hand(text);
    else if (kind === "number") this.timer = this.timers.set(() => this.settle(text), this.restMs);
    return kind;
  }

  /**
   * The field left (or Enter pressed) with `text`: a number still resting
   * is taken now.
   * @param {string} text
   * @returns {"number" | "refused" | "unfinished"}
   */
  left(text) {
    this.cancel();
    const kind = entryKind(text);
    if (kind === "number") this.settle(text);
    return kind;
  }

  // The user came to the field showing `shown`.
  /** @param {string} shown */
  reset(shown) {
    this.cancel();
    this.taken = shown.trim();
  }

  /** @param {string} text */
  settle(text) {
    this.timer = null;
    if (text !== this.taken) this.hand(text);
  }

  /** @param {string} text */
  hand(text) {
    this.taken = text;
    this.take(text);
  }

  cancel() {
    if (this.timer !== null) this.timers.clear(this.timer);
    this.timer = null;
  }
}
