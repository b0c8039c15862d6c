// The current view in the page's own address, so that a reload or a
// bookmark gives the same view: the link's "#view=" fragment, written with
// history.replaceState (keys and drags make no history entry) once the view
// has rested a moment, and at least once a second while it keeps changing,
// so a few times a second at most: a write costs the page milliseconds, and
// browsers refuse many more. A collection the user chooses (the chooser, a
// file) makes one entry of its own, so that Back returns to the one before.

// The rest after a change that has the view written.
const kQuietMs = 300;
// The longest a changed view waits while changes go on.
const kMaxWaitMs = 1000;

/**
 * @typedef {object} AddressView
 * @property {(fragment: string | null, source: object) => void} show
 *   the link of the view of the start on `source` (the link's collection,
 *   one object a start), or null where the view has no link
 * @property {() => void} choosing  the user is choosing another collection
 * @property {(fragment: string | null) => void} keep  a fragment that the
 *   address holds in place of the view's (an open lesson's, with its step),
 *   until null or another collection is chosen
 * @property {() => void} dispose
 */

/**
 * @param {object} [parts]
 * @param {Window} [parts.win]
 * @returns {AddressView}
 */
export function installAddressView({ win = window } = {}) {
  /** @type {string | null} */
  let fragment = null;
  /** @type {string | null} */
  let kept = null;
  /** @type {object | null} */
  let source = null;
  // Set when the user chooses a collection: the first view of a later start
  // goes into a history entry of its own.
  /** @type {object | null} */
  let pushAfter = null;
  let pushWanted = false;
  // After Back or Forward, what the last start still sends belongs to the
  // entry left.
  /** @type {object | null} */
  let stale = null;
  // When the oldest view not yet written came, or null.
  /** @type {number | null} */
  let waitingSince = null;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let timer = null;

  // The address of the view: the page's own path, its embed flag, and the
  // fragment; the other parameters (?collection=, ?keys=) are in the view.
  function address() {
    const embed = new URLSearchParams(win.location.search).has("embed") ? "?embed" : "";
    return win.location.pathname + embed + (kept ?? fragment ?? "");
  }

  /** @param {boolean} push */
  function write(push) {
    if (timer !== null) win.clearTimeout(timer);
    timer = null;
    waitingSince = null;
    const url = address();
    const { pathname, search, hash } = win.location;
    if (!push && url === pathname + search + hash) return;
    try {
      if (push) win.history.pushState(null, "", url);
      else win.history.replaceState(null, "", url);
    } catch {
      // A document without an origin of its own (a sandboxed frame) may
      // not be allowed to: the view goes on, only the address stays.
    }
  }

  function onHistory() {
    if (timer !== null) win.clearTimeout(timer);
    timer = null;
    waitingSince = null;
    stale = source;
  }
  win.addEventListener("popstate", onHistory);

  return {
    show(newFragment, newSource) {
      if (newSource === stale) return;
      if (pushWanted && newSource !== pushAfter) {
        pushWanted = false;
        // The entry left keeps the last view it had.
        if (timer !== null) write(false);
        fragment = newFragment;
        source = newSource;
        write(true);
        return;
      }
      fragment = newFragment;
      source = newSource;
      const now = win.performance.now();
      waitingSince ??= now;
      if (timer !== null) win.clearTimeout(timer);
      const wait = Math.max(0, Math.min(kQuietMs, waitingSince + kMaxWaitMs - now));
      timer = win.setTimeout(() => write(false), wait);
    },
    choosing() {
      pushWanted = true;
      pushAfter = source;
      kept = null;
    },
    keep(newKept) {
      kept = newKept;
    },
    dispose() {
      if (timer !== null) win.clearTimeout(timer);
      win.removeEventListener("popstate", onHistory);
    },
  };
}
