// The separator between the view and the panel, moved with the mouse, a
// finger or the keyboard. Its place is a share of the screen's width, so a
// resized window keeps the proportion, bounded by what the layout allows
// (page.css: the view's height, the panel's least width); it is kept where
// the browser keeps storage. Each move resizes the view, which draws once
// more, as a resized desktop window does.
import { elementById } from "./page_elements.js";

const kStorageKey = "quadrivue-view-width";
// An arrow's step, in hundredths of the screen's width.
const kStep = 2;
// The least width of the view's column, as page.css has it.
const kLeastRems = 15;

/** @returns {Storage | null} */
function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** @param {string} key @returns {string | null} */
function stored(key) {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** @param {string} key @param {string | null} value */
function store(key, value) {
  try {
    if (value === null) storage()?.removeItem(key);
    else storage()?.setItem(key, value);
  } catch {
    // Full or refused: the place lasts as long as the page.
  }
}

// The share as the layout takes it: hundredths of the screen's width.
/** @param {number} share */
function asLength(share) {
  return `${share}vw`;
}

/**
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installViewSeparator({ root = document } = {}) {
  const separator = elementById(root, "view-separator", HTMLElement);
  const column = elementById(root, "view-column", HTMLElement);
  const player = elementById(root, "player", HTMLElement);
  const controller = new AbortController();
  const { signal } = controller;

  // What the layout's vw are a hundredth of.
  const screenWidth = () => window.innerWidth;
  // The view column's width now, in hundredths of the screen's width.
  const columnShare = () => (100 * column.getBoundingClientRect().width) / screenWidth();

  /** @param {number | null} share */
  function setShare(share) {
    if (share === null) player.style.removeProperty("--view-width");
    else player.style.setProperty("--view-width", asLength(share));
  }

  // The most the layout gives the column now, as a probe of that width
  // shows it (page.css), and the least: nothing else is laid out anew.
  const probe = root.createElement("div");
  probe.className = "view-bounds";
  probe.setAttribute("aria-hidden", "true");
  column.append(probe);
  function bounds() {
    const rem = Number.parseFloat(getComputedStyle(root.documentElement).fontSize);
    const most = probe.getBoundingClientRect().width;
    const least = Math.min(kLeastRems * rem, most);
    return { least: (100 * least) / screenWidth(), most: (100 * most) / screenWidth() };
  }

  function describe() {
    if (separator.getClientRects().length === 0) return;
    const { least, most } = bounds();
    const share = columnShare();
    separator.setAttribute("aria-valuemin", String(Math.round(least)));
    separator.setAttribute("aria-valuemax", String(Math.round(most)));
    separator.setAttribute("aria-valuenow", String(Math.round(share)));
    const view = elementById(root, "view", HTMLElement).getBoundingClientRect();
    separator.setAttribute(
      "aria-valuetext",
      `the view ${Math.round(view.width)} by ${Math.round(view.height)} pixels`,
    );
  }

  // The column at `share`, within the bounds, kept as the share it got.
  /** @param {number} share */
  function moveTo(share) {
    setShare(share);
    const got = Math.round(columnShare() * 100) / 100;
    setShare(got);
    store(kStorageKey, String(got));
    describe();
  }

  const saved = Number.parseFloat(stored(kStorageKey) ?? "");
  if (Number.isFinite(saved) && saved > 0 && saved <= 100) setShare(saved);

  separator.addEventListener(
    "keydown",
    (event) => {
      if (event.altKey || event.ctrlKey || event.metaKey) return;
      const now = columnShare();
      /** @type {Record<string, () => number>} */
      const moves = {
        ArrowLeft: () => now - kStep,
        ArrowDown: () => now - kStep,
        ArrowRight: () => now + kStep,
        ArrowUp: () => now + kStep,
        Home: () => bounds().least,
        End: () => bounds().most,
      };
      const move = moves[event.key];
      if (move === undefined) return;
      event.preventDefault();
      moveTo(move());
    },
    { signal },
  );

  /** @type {{ id: number, x: number, share: number } | null} */
  let drag = null;
  separator.addEventListener(
    "pointerdown",
    (event) => {
      if (event.button !== 0 || drag !== null) return;
      event.preventDefault();
      separator.setPointerCapture(event.pointerId);
      separator.classList.add("moving");
      drag = { id: event.pointerId, x: event.clientX, share: columnShare() };
    },
    { signal },
  );
  separator.addEventListener(
    "pointermove",
    (event) => {
      if (drag === null || event.pointerId !== drag.id) return;
      setShare(drag.share + (100 * (event.clientX - drag.x)) / screenWidth());
    },
    { signal },
  );
  /** @param {PointerEvent} event */
  const end = (event) => {
    if (drag === null || event.pointerId !== drag.id) return;
    drag = null;
    separator.classList.remove("moving");
    moveTo(columnShare());
  };
  separator.addEventListener("pointerup", end, { signal });
  separator.addEventListener("pointercancel", end, { signal });
  // A double click gives the view its own width back.
  separator.addEventListener(
    "dblclick",
    () => {
      setShare(null);
      store(kStorageKey, null);
      describe();
    },
    { signal },
  );

  const observer = new ResizeObserver(() => describe());
  observer.observe(player);
  describe();
  return {
    dispose() {
      controller.abort();
      observer.disconnect();
      probe.remove();
    },
  };
}
