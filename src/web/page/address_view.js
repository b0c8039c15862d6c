// The current view in the page's own address, so that a reload or a
// bookmark gives the same view: the link's "#view=" fragment, written with
// history.replaceState at most a few times a second (keys and drags make no
// history entry); a collection the user chooses (the chooser, a file) makes
// one entry of its own, so that Back returns to the collection before it.

// At most four writes a second: browsers throttle more.
const kMinWriteInterval = 250;

/**
 * @typedef {object} AddressView
 * @property {(fragment: string | null, source: object) => void} show
 *   the link of the view of the start on `source` (the link's collection,
 *   one object a start), or null where the view has no link
 * @property {() => void} choosing  the user is choosing another collection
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
  let lastWrite = -Infinity;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let timer = null;

  // The address of the view: the page's own path, its embed flag, and the
  // fragment; the other parameters (?collection=, ?keys=) are in the view.
  function address() {
    const embed = new URLSearchParams(win.location.search).has("embed") ? "?embed" : "";
    return win.location.pathname + embed + (fragment ?? "");
  }

  /** @param {boolean} push */
  function write(push) {
    if (timer !== null) win.clearTimeout(timer);
    timer = null;
    lastWrite = win.performance.now();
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
      if (timer !== null) return;
      const wait = lastWrite + kMinWriteInterval - win.performance.now();
      if (wait <= 0) write(false);
      else timer = win.setTimeout(() => write(false), wait);
    },
    choosing() {
      pushWanted = true;
      pushAfter = source;
    },
    dispose() {
      if (timer !== null) win.clearTimeout(timer);
      win.removeEventListener("popstate", onHistory);
    },
  };
}
