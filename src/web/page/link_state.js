// The link to the current view (the collection, and every key and drag
// since the start, in the fragment), its Copy button, and the URL parameters
// of today's links: ?collection= and ?keys=.
import { errorMessage } from "./error_message.js";
import { elementById } from "./page_elements.js";
import { kMaxViewEvents, viewFragment } from "./view_link.js";

// Longer addresses are cut or refused by some browsers and the sites that
// carry links.
export const kMaxLinkLength = 8000;
// A file this long is not packed at every key to find that out: even at
// deflate's best it could not fit.
const kMaxLinkedText = 1032 * kMaxLinkLength;
// On a collection of megabytes a link costs the page tens of milliseconds:
// there the next one is not begun sooner after the last than this many
// times as long as the last one took, and keys and drags that keep coming
// keep most of the page's time. Smaller collections cost a millisecond or
// less, and the time a link takes is then mostly the page's other work.
const kRestPerLinkTime = 3;
const kRestingLinkBytes = 256 * 1024;

/** @param {{ example: string } | { bytes: Uint8Array }} source */
function bytesOf(source) {
  return "bytes" in source ? source.bytes.length : 0;
}

/**
 * The link of the page: made afresh at each change of the event log.
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./event_log.js").EventLog} parts.log
 * @param {import("./instance.js").Status} parts.status  where linkEvents is told
 * @param {(button: HTMLButtonElement, text: string) => void} parts.copy
 * @param {(fragment: string | null, source: object) => void} [parts.onView]
 *   told of each link made: its fragment, or null where the view has none,
 *   and the collection it is of (one object a start)
 * @param {Document} [parts.root]
 * @returns {{ resetLink: (source: { example: string } | { bytes: Uint8Array<ArrayBuffer> }) => void,
 *   dispose: () => void }}
 */
export function installLinkState({ events, log, status, copy, onView = () => {}, root = document }) {
  const linkElement = elementById(root, "link", HTMLAnchorElement);
  const copyButton = elementById(root, "copy-link", HTMLButtonElement);

  // The collection of the current start: { example } or { bytes }.
  /** @type {{ example: string } | { bytes: Uint8Array<ArrayBuffer> }} */
  let linkSource = { bytes: new Uint8Array() };
  let making = false;
  let again = false;
  let restUntil = 0; // performance.now()'s time

  // Makes the link afresh, once at a time: events that come while it is
  // made are taken up by the next one. status.linkEvents tells how many
  // events the link holds so far.
  async function updateLink() {
    if (making) {
      again = true;
      return;
    }
    making = true;
    do {
      const rest = restUntil - performance.now();
      if (rest > 0) await new Promise((done) => setTimeout(done, rest));
      again = false;
      const frames = log.loggedFrames();
      const tooLong = bytesOf(linkSource) > kMaxLinkedText;
      if (frames > kMaxViewEvents) {
        linkElement.removeAttribute("href");
        linkElement.textContent =
          `This view holds more than the ${kMaxViewEvents.toLocaleString("en-US")} keys and ` +
          "drags a link may play: save the collection instead";
        copyButton.disabled = true;
        status.linkEvents = frames;
        onView(null, linkSource);
        continue;
      }
      let fragment = "";
      const packed = linkSource;
      const began = performance.now();
      try {
        if (!tooLong) fragment = await viewFragment({ ...linkSource, events: log.loggedEvents() });
      } catch (error) {
        // A browser without CompressionStream: no link, and the page goes on.
        linkElement.removeAttribute("href");
        linkElement.textContent = `No link: this browser cannot pack one (${errorMessage(error)})`;
        copyButton.disabled = true;
        onView(null, linkSource);
        break;
      }
      const ended = performance.now();
      // A new start's link is wanted at once, whatever the last one cost.
      if (linkSource === packed && bytesOf(packed) > kRestingLinkBytes) {
        restUntil = ended + kRestPerLinkTime * (ended - began);
      }
      if (again) continue;
      const length = location.origin.length + location.pathname.length + fragment.length;
      if (tooLong || length > kMaxLinkLength) {
        linkElement.removeAttribute("href");
        linkElement.textContent = tooLong
          ? "This view's collection is too long for a link: save the collection instead"
          : `This view would need a link of ${length} characters, too long to share: ` +
            "save the collection instead";
        copyButton.disabled = true;
        onView(null, linkSource);
      } else {
        linkElement.href = location.pathname + fragment;
        linkElement.textContent = "Link to this view";
        copyButton.disabled = false;
        onView(fragment, linkSource);
      }
      status.linkEvents = frames;
    } while (again);
    making = false;
  }

  const controller = new AbortController();
  // Made in a task of its own, not in the key's or the drag's: the frame
  // they drew reaches the console first.
  let scheduled = false;
  const unsubscribe = events.on("logchange", () => {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => {
      scheduled = false;
      updateLink();
    }, 0);
  });
  copyButton.addEventListener(
    "click",
    () => {
      if (linkElement.hasAttribute("href")) copy(copyButton, linkElement.href);
    },
    { signal: controller.signal },
  );

  return {
    // A new start on the collection `source`: { example: name } for a
    // shipped example, else { bytes }, the file.
    resetLink(source) {
      linkSource = source;
      // A new start's link is wanted at once; until it is made, the link
      // holds none of this start's events.
      restUntil = 0;
      delete status.linkEvents;
      updateLink();
    },
    dispose() {
      unsubscribe();
      controller.abort();
    },
  };
}

// A same-site relative address: no scheme, no host, and it stays on this
// origin once resolved.
/** @param {string} text */
export function relativeUrl(text) {
  if (/^[a-z][a-z0-9+.-]*:/i.test(text) || text.startsWith("//") || text.startsWith("\\")) {
    return null;
  }
  try {
    const url = new URL(text, location.href);
    return url.origin === location.origin ? url : null;
  } catch (error) {
    return null;
  }
}

// The most keys that ?keys= presses: some forty seconds of pressing, in an
// address that servers take (many refuse one of 64 KB).
export const kMaxLinkKeys = 20000;

// The keys of ?keys=: one key press per character, ASCII only, since a key
// reaches the viewer as one byte, and not NUL, which is no key of its.
/** @param {string} keys */
export function badKey(keys) {
  for (const key of keys) {
    const code = key.codePointAt(0) ?? 0;
    if (code === 0 || code > 127) return key;
  }
  return null;
}
