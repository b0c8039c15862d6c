// The page in another page: #embed-code holds an <iframe> for the current
// view (the page's absolute address with ?embed and the view's fragment),
// and a page opened with ?embed (a class the page's head sets at once)
// shows only the view, Play, Reset view, the keys and a link that opens the
// whole page on the current view.
// An embedding page may sandbox the frame with allow-scripts alone: the
// page then has no origin of its own, no storage and no service worker, and
// needs none of them.
import { elementById } from "./page_elements.js";

/** @param {string} text */
function attribute(text) {
  return text.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}

/**
 * The snippet that embeds the view of `fragment` from the page at `page`.
 * @param {string} page  the page's absolute address, without search or fragment
 * @param {string} fragment
 */
export function embedCode(page, fragment) {
  const src = `${page}?embed${fragment}`;
  return (
    `<iframe src="${attribute(src)}" title="Quadrivue: a ball in four dimensions" ` +
    'width="640" height="720" style="border: 0; max-width: 100%" loading="lazy" ' +
    'allow="fullscreen"></iframe>'
  );
}

/**
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ show: (fragment: string | null) => void, dispose: () => void }}
 */
export function installEmbed({ root = document } = {}) {
  const code = elementById(root, "embed-code", HTMLTextAreaElement);
  const open = elementById(root, "embed-open", HTMLAnchorElement);
  // The page's own address: a page on disk has none that another page
  // could embed.
  const served = location.protocol === "http:" || location.protocol === "https:";
  const page = location.origin + location.pathname;

  const controller = new AbortController();
  code.addEventListener("focus", () => code.select(), { signal: controller.signal });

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
