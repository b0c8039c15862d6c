// The key table over the page: the ? key (anywhere but in a field being
// typed in) and the ? button show it in a dialog; Close, Escape or a click
// on the backdrop close it, and the focus goes back where it was. The table
// itself stays one: it moves into the dialog while the dialog is open.
import { elementById } from "./page_elements.js";

/** @param {EventTarget | null} target */
function typingIn(target) {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLTextAreaElement || target.isContentEditable) return true;
  return target instanceof HTMLInputElement && !["button", "range", "file"].includes(target.type);
}

/**
 * @param {object} parts
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installKeyHelp({ root = document } = {}) {
  const dialog = elementById(root, "key-help", HTMLDialogElement);
  const table = elementById(root, "key-table", HTMLElement);
  const home = table.parentElement;
  if (home === null) throw new Error("key_help.js: the key table stands in no element");
  const homeNext = table.nextSibling;
  /** @type {HTMLElement | null} */
  let opener = null;
  const controller = new AbortController();
  const { signal } = controller;

  function open() {
    if (dialog.open) return;
    opener = root.activeElement instanceof HTMLElement ? root.activeElement : null;
    dialog.append(table);
    dialog.showModal();
    elementById(root, "close-key-help", HTMLElement).focus({ preventScroll: true });
  }

  dialog.addEventListener(
    "close",
    () => {
      home.insertBefore(table, homeNext);
      opener?.focus({ preventScroll: true });
      opener = null;
    },
    { signal },
  );
  // A click outside the dialog's box lands on the dialog itself (its backdrop).
  dialog.addEventListener(
    "click",
    (event) => {
      if (event.target === dialog) dialog.close();
    },
    { signal },
  );
  elementById(root, "close-key-help", HTMLElement).addEventListener("click", () => dialog.close(), { signal });
  elementById(root, "show-keys", HTMLElement).addEventListener("click", open, { signal });
  // Before the view's own listener: ? is the page's, not a key for the viewer.
  window.addEventListener(
    "keydown",
    (event) => {
      if (event.key !== "?" || event.ctrlKey || event.altKey || event.metaKey) return;
      if (typingIn(event.target) || dialog.open) return;
      event.preventDefault();
      event.stopPropagation();
      open();
    },
    { signal, capture: true },
  );
  return {
    dispose() {
      if (dialog.open) dialog.close();
      controller.abort();
    },
  };
}
