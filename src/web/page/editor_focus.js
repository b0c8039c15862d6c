// Where the focus and the scroll go as the editor applies: the focus stays
// where it was (a slider being dragged, the text being typed, a button), or
// comes back to a control built anew (a record's arrows) once it is there
// again; a record added grows the table above the Add button, and the
// scroll follows so that the button stays under the finger.
import { firstElement } from "./page_elements.js";

export class FocusReturn {
  /**
   * @param {Pick<Node, "contains">} container  the editor
   * @param {{ activeElement: Element | null }} [doc]
   */
  constructor(container, doc = document) {
    this.container = container;
    this.doc = doc;
    // Whether the focus is being given back: a focus that is no new entry.
    this.refocusing = false;
  }

  /**
   * Runs `act`, which may take the focus away, then gives the focus back
   * to where it was in the container when `keepFocus`.
   * @param {boolean} keepFocus @param {() => void} act
   */
  around(keepFocus, act) {
    const focused = this.doc.activeElement;
    this.refocusing = true;
    try {
      act();
      if (keepFocus && focused !== null && this.container.contains(focused) && "focus" in focused) {
        /** @type {HTMLElement} */ (focused).focus({ preventScroll: true });
      }
    } finally {
      this.refocusing = false;
    }
  }
}

/**
 * As much of the page as the anchor reads: where the Add button is, and
 * what scrolls.
 * @typedef {object} ScrollPlace
 * @property {() => number} top  the anchor's top in the window
 * @property {() => { scrollTop: number } | null} scroller
 */

export class ScrollAnchor {
  /** @param {ScrollPlace} place */
  constructor(place) {
    this.place = place;
    /** @type {number | null} where the anchor was as it was pressed */
    this.markedTop = null;
  }

  mark() {
    this.markedTop = this.place.top();
  }

  forget() {
    this.markedTop = null;
  }

  // Once the table is built again: the scroll moved by what the anchor moved.
  settle() {
    if (this.markedTop === null) return;
    const moved = this.place.top() - this.markedTop;
    this.markedTop = null;
    const scroller = this.place.scroller();
    if (scroller !== null) scroller.scrollTop += moved;
  }
}

// The selector that finds `element` again once its part of the editor has
// been built anew: its id, or else its name or its value's path.
/** @param {Element} element @returns {string | null} */
function selectorOf(element) {
  if (element.id !== "") return `#${CSS.escape(element.id)}`;
  const label = element.getAttribute("aria-label");
  if (label !== null) return `${element.localName}[aria-label="${CSS.escape(label)}"]`;
  const path = element.getAttribute("data-path");
  return path === null ? null : `${element.localName}[data-path="${CSS.escape(path)}"]`;
}

/**
 * A control of the container that loses the focus because it is disabled
 * or built anew while its edit applies (Add, a record's arrows and cross,
 * the table's inputs) gets it back once it is there again, unless the user
 * has gone elsewhere meanwhile.
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installFocusKeeper({ root: doc = document } = {}) {
  const container = firstElement(doc, ".editor", HTMLElement);
  /** @type {Element | null} the control last focused in the container */
  let last = null;
  /** @type {string | null} where to give the focus back */
  let lost = null;
  const controller = new AbortController();
  const { signal } = controller;
  const forget = () => {
    last = null;
    lost = null;
  };
  doc.addEventListener(
    "focusin",
    (event) => {
      if (!(event.target instanceof Element) || !container.contains(event.target)) forget();
      else if (lost === null) last = event.target;
    },
    { signal },
  );
  // A press of the pointer puts the focus where the user pressed, or nowhere.
  doc.addEventListener("pointerdown", forget, { signal });
  const observer = new MutationObserver(() => {
    const active = doc.activeElement;
    if ((active !== null && active !== doc.body) || last === null) return;
    if (!last.isConnected) {
      lost ??= selectorOf(last);
      if (lost === null) {
        last = null;
        return;
      }
    }
    const again = lost === null ? last : container.querySelector(lost);
    if (!(again instanceof HTMLElement) || (again instanceof HTMLButtonElement && again.disabled)) return;
    lost = null;
    last = again;
    again.focus({ preventScroll: true });
  });
  observer.observe(container, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled"] });
  return {
    dispose() {
      observer.disconnect();
      controller.abort();
    },
  };
}
