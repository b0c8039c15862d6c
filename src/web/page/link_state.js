// The link to the current view, and the URL parameters that name one:
// ?collection= and ?keys=.
import { onKeyPressed, onMotion } from "./instance.js";

const linkElement = document.getElementById("link");

// What the link of the current start carries: its collection (null for a
// file of the user's own), the keys pressed since the start, and whether the
// view was dragged, which the link cannot carry.
let linkCollection = null;
let pressedKeys = "";
let dragged = false;

function updateLink() {
  if (linkCollection === null) {
    linkElement.removeAttribute("href");
    linkElement.textContent = "A file of your own has no link";
    return;
  }
  const query = new URLSearchParams();
  query.set("collection", linkCollection);
  if (pressedKeys !== "") query.set("keys", pressedKeys);
  linkElement.href = "?" + query.toString().replace(/\+/g, "%20");
  linkElement.textContent = dragged
    ? "Link to this view (collection and keys; drags are not in it)"
    : "Link to this view";
}

// A new start on the collection that ?collection= names `link` (null for a
// file of the user's own).
export function resetLink(link) {
  linkCollection = link;
  pressedKeys = "";
  dragged = false;
  updateLink();
}

export function installLinkState() {
  onKeyPressed((code) => {
    pressedKeys += String.fromCharCode(code);
    updateLink();
  });
  onMotion(() => {
    dragged = true;
    updateLink();
  });
}

// The address bar names the example now shown, or (null) nothing.
export function showInAddress(example) {
  if (example === null) history.replaceState(null, "", location.pathname);
  else history.replaceState(null, "", "?collection=" + encodeURIComponent(example));
}

// A same-site relative address: no scheme, no host, and it stays on this
// origin once resolved.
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

// The keys of ?keys=: one key press per character, ASCII only, since a key
// reaches the viewer as one byte.
export function badKey(keys) {
  for (const key of keys) {
    const code = key.codePointAt(0);
    if (code === 0 || code > 127) return key;
  }
  return null;
}
