// The page's own shortcuts for its buttons, from anywhere on the page:
// Alt+P plays or stops, Alt+R resets the view, Alt+I saves the picture. Alt
// keeps them from the viewer, which takes no key with Alt, Ctrl or Meta;
// none is a browser's (Firefox's History menu is Alt+S, Chrome's menus
// Alt+F and Alt+E) or a screen reader's (theirs take Insert, Caps Lock or
// Ctrl+Option). They go by the key's place (event.code), so that they are
// where they are on any layout, a Cyrillic or a Greek one too.

/**
 * @typedef {object} PageShortcut
 * @property {string} code  the key's event.code
 * @property {string} keys  as aria-keyshortcuts writes it
 * @property {string} button  the id of the button it presses
 */

/** @type {readonly PageShortcut[]} */
export const kPageShortcuts = Object.freeze([
  { code: "KeyP", keys: "Alt+P", button: "play" },
  { code: "KeyR", keys: "Alt+R", button: "reset-view" },
  { code: "KeyI", keys: "Alt+I", button: "save-picture" },
]);

/**
 * The shortcut a key press is, or null. In a field being typed in, Alt with
 * a key that types a character of its own (Option+P is "π" on a Mac) is the
 * field's.
 * @param {{ code: string, key: string, altKey: boolean, ctrlKey: boolean, metaKey: boolean,
 *   shiftKey: boolean, repeat: boolean }} event
 * @param {boolean} typing  the key goes to a field being typed in
 * @returns {PageShortcut | null}
 */
export function shortcutOf(event, typing) {
  if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey || event.repeat) return null;
  const shortcut = kPageShortcuts.find((s) => s.code === event.code);
  if (shortcut === undefined) return null;
  const letter = shortcut.code.slice("Key".length).toLowerCase();
  if (typing && event.key.length === 1 && event.key.toLowerCase() !== letter) return null;
  return shortcut;
}

/** @param {EventTarget | null} target */
export function typingIn(target) {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLTextAreaElement || target.isContentEditable) return true;
  return target instanceof HTMLInputElement && !["button", "range", "file", "checkbox", "radio"].includes(target.type);
}

/**
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installPageShortcuts({ root = document } = {}) {
  const controller = new AbortController();
  root.addEventListener(
    "keydown",
    (event) => {
      const shortcut = shortcutOf(event, typingIn(event.target));
      if (shortcut === null) return;
      // Behind a modal dialog the page's buttons are out of reach.
      if (root.querySelector("dialog:modal") !== null) return;
      const button = root.getElementById(shortcut.button);
      if (!(button instanceof HTMLButtonElement) || button.hidden) return;
      event.preventDefault();
      // As a press of the button, which keeps the focus where it is.
      if (!button.disabled) button.click();
    },
    { signal: controller.signal },
  );
  return { dispose: () => controller.abort() };
}
