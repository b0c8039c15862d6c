// Where the focus and the scroll go as the editor applies: the start of the
// viewer takes the focus to the view, and the editor gives it back where it
// was when the user is at work in the editor (a slider being dragged, the
// text being typed); a record added grows the table above the Add button,
// and the scroll follows so that the button stays under the finger.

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
