// The page in another page: #embed-code holds an <iframe> for the current
// view, and a page opened with ?embed (a class the page's head sets at once)
// shows only the view, with Play, Reset view, the keys and a link that opens
// the whole page on the current view folded into a menu (embed_menu.js).
//
// The snippet points at the page in one file, quadrivue.html, which fetches
// nothing: in a frame sandboxed without allow-same-origin the page has no
// origin of its own, so every file it fetched would need the host's CORS
// header, which most self-hosted servers do not send. The sandbox it names
// is what the page needs: scripts, and a window of its own for "Open in
// Quadrivue". A host that allows less still gets the address to copy.
import { copyAndSay } from "./console_controls.js";
import { installEmbedMenu } from "./embed_menu.js";
import { elementById } from "./page_elements.js";

export const kEmbedSandbox = "allow-scripts allow-popups allow-popups-to-escape-sandbox";

/** @param {string} text */
function attribute(text) {
  return text.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}

/**
 * The snippet that embeds the view of `fragment` from the page in one file
 * at `page`.
 * @param {string} page  quadrivue.html's absolute address, without search or fragment
 * @param {string} fragment
 */
export function embedCode(page, fragment) {
  const src = `${page}?embed${fragment}`;
  return (
    `<iframe src="${attribute(src)}" title="Quadrivue: a ball in four dimensions" ` +
    'width="640" height="480" style="border: 0; max-width: 100%" loading="lazy" ' +
    `sandbox="${kEmbedSandbox}" allow="fullscreen"></iframe>`
  );
}

/**
 * "Open in Quadrivue": a window of its own where the frame may open one, else
 * the address in a field to copy, with a word on why.
 * @param {Document} root
 * @param {AbortSignal} signal
 */
function installOpen(root, signal) {
  const open = elementById(root, "embed-open", HTMLAnchorElement);
  const note = elementById(root, "embed-open-note", HTMLElement);
  const address = elementById(root, "embed-address", HTMLElement);
  const field = elementById(root, "embed-address-url", HTMLInputElement);
  const copy = elementById(root, "embed-address-copy", HTMLButtonElement);
  open.addEventListener(
    "click",
    (event) => {
      event.preventDefault();
      /** @type {Window | null} */
      let opened = null;
      try {
        // Not "noopener", with which no window is ever returned, so that a
        // refusal could not be told; the window is let go of at once.
        opened = window.open(open.href, "_blank");
      } catch {
        // refused as a null would be
      }
      if (opened !== null) {
        try {
          opened.opener = null;
        } catch {
          // already another origin's: it cannot reach back
        }
        return;
      }
      field.value = open.href;
      address.hidden = false;
      note.textContent =
        "This frame may not open a window: copy the view's address and open it in a tab of its own.";
      field.focus();
      field.select();
    },
    { signal },
  );
  field.addEventListener("focus", () => field.select(), { signal });
  copy.addEventListener("click", () => copyAndSay(copy, field.value, () => {}), { signal });
  return open;
}

/**
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ show: (fragment: string | null) => void, dispose: () => void }}
 */
export function installEmbed({ root = document } = {}) {
  const code = elementById(root, "embed-code", HTMLTextAreaElement);
  const controller = new AbortController();
  const { signal } = controller;
  const open = installOpen(root, signal);
  if (new URLSearchParams(location.search).has("embed")) installEmbedMenu({ root, signal });
  // The page's own address: a page on disk has none that another page
  // could embed.
  const served = location.protocol === "http:" || location.protocol === "https:";
  const onePage = new URL("quadrivue.html", location.href);
  const page = onePage.origin + onePage.pathname;

  code.addEventListener("focus", () => code.select(), { signal });

  return {
    // The view now shown, as the link's fragment, or null where it has none.
    show(fragment) {
      code.value = served && fragment !== null ? embedCode(page, fragment) : "";
      code.disabled = code.value === "";
      open.href = location.pathname + (fragment ?? "");
    },
    dispose: () => controller.abort(),
  };
}
