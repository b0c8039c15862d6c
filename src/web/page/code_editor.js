// The collection's text field: the plain text area of the page's markup
// until the code editor (codemirror_editor.js, a bundle of its own) is
// loaded after the first frame, then the code editor in its place. Either
// way the element `#collection-text` reads and sets the whole text through
// `value`, as a text area does, so that scripts written against the text
// area go on working; a set from outside fires `input`, as typing does.

/** @typedef {import("./collection_diagnostics.js").TextDiagnostic} TextDiagnostic */
/** @typedef {import("./codemirror_editor.js").CodeMirrorEditor} CodeMirrorEditor */

/**
 * What the field is told by the editor.
 * @typedef {object} FieldParts
 * @property {() => boolean} unapplied  whether the text holds typing not
 *   applied yet
 * @property {(messages: string[]) => void} onCursorLine  the diagnostics of
 *   the line the cursor has moved to in the code editor
 */

// The text area's own `value`, which the page sets without an event.
const kAreaValue = /** @type {PropertyDescriptor & { get: () => string, set: (text: string) => void }} */ (
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")
);

export class CollectionField {
  /** @param {HTMLTextAreaElement} area @param {FieldParts} parts */
  constructor(area, parts) {
    this.area = area;
    this.parts = parts;
    // A set from outside fires input from the start, as once the code
    // editor has taken the text area's place.
    Object.defineProperty(area, "value", {
      configurable: true,
      get: () => kAreaValue.get.call(area),
      set: (text) => {
        kAreaValue.set.call(area, String(text));
        area.dispatchEvent(new Event("input", { bubbles: true }));
      },
    });
    /** @type {CodeMirrorEditor | null} */
    this.code = null;
    /** @type {readonly TextDiagnostic[]} */
    this.diagnostics = [];
  }

  // The element of the text, which has the focus while it is typed in.
  /** @returns {HTMLElement} */
  get element() {
    return this.code?.element ?? this.area;
  }

  get value() {
    return this.code?.text ?? kAreaValue.get.call(this.area);
  }

  // The whole text, set by the page: no input event.
  set value(text) {
    if (this.code === null) kAreaValue.set.call(this.area, text);
    else this.code.text = text;
  }

  get readOnly() {
    return this.code?.readOnly ?? this.area.readOnly;
  }

  set readOnly(readOnly) {
    if (this.code === null) this.area.readOnly = readOnly;
    else this.code.readOnly = readOnly;
  }

  get selectionStart() {
    return this.code?.selectionStart ?? this.area.selectionStart;
  }

  get selectionEnd() {
    return this.code?.selectionEnd ?? this.area.selectionEnd;
  }

  /** @param {number} start @param {number} end */
  setSelectionRange(start, end) {
    (this.code ?? this.area).setSelectionRange(start, end);
  }

  /** @param {FocusOptions} [options] */
  focus(options) {
    (this.code ?? this.area).focus(options);
  }

  // Typing from here on is the text's own to undo; what came before is the
  // page's (an apply, a collection shown).
  forgetHistory() {
    this.code?.forgetHistory();
  }

  /** @param {readonly TextDiagnostic[]} diagnostics */
  showDiagnostics(diagnostics) {
    this.diagnostics = diagnostics;
    this.code?.showDiagnostics(diagnostics);
  }

  /** @param {boolean} invalid */
  markInvalid(invalid) {
    if (invalid) this.element.setAttribute("aria-invalid", "true");
    else this.element.removeAttribute("aria-invalid");
  }

  // The text scrolled, inside the field alone, to where `position` is.
  /** @param {number} position */
  scrollTo(position) {
    if (this.code !== null) {
      this.code.scrollTo(position);
      return;
    }
    const line = this.value.slice(0, position).split("\n").length - 1;
    const height = Number.parseFloat(getComputedStyle(this.area).lineHeight) || 16;
    this.area.scrollTop = Math.max(0, line * height - this.area.clientHeight / 3);
    this.area.scrollLeft = 0;
  }

  /**
   * Loads the code editor and puts it in the text area's place, once the
   * text area is not being typed in (a swap under the fingers would lose
   * what is being composed). Resolves to whether it took its place.
   * @param {() => Promise<typeof import("./codemirror_editor.js")>} [load]
   */
  // The served page's bundle leaves the module to be fetched beside it; the
  // page in one file holds it.
  async upgrade(load = () => import("./codemirror_editor.js")) {
    /** @type {typeof import("./codemirror_editor.js")} */
    let code;
    try {
      code = await load();
    } catch (error) {
      // The text area stays: everything works on it but the marks.
      console.warn(`Quadrivue: the code editor could not be loaded (${String(error)}).`);
      return false;
    }
    if (document.activeElement === this.area) {
      await new Promise((resolve) => this.area.addEventListener("blur", resolve, { once: true }));
    }
    this.swap(code.CodeMirrorEditor);
    return true;
  }

  /** @param {typeof import("./codemirror_editor.js").CodeMirrorEditor} Editor */
  swap(Editor) {
    const area = this.area;
    const holder = document.createElement("div");
    holder.className = "collection-field";
    /** @type {Record<string, string>} */
    const attributes = {};
    for (const name of ["id", "aria-label", "aria-describedby", "aria-invalid"]) {
      const value = area.getAttribute(name);
      if (value !== null) attributes[name] = value;
    }
    const code = new Editor({
      parent: holder,
      text: this.value,
      readOnly: area.readOnly,
      attributes: { id: attributes.id, "aria-label": attributes["aria-label"] ?? "" },
      unapplied: this.parts.unapplied,
      onCursorLine: this.parts.onCursorLine,
    });
    const element = code.element;
    // Set on the element itself, not through the editor's configuration,
    // so that the page changes them as on the text area.
    for (const [name, value] of Object.entries(attributes)) {
      if (name !== "id" && name !== "aria-label") element.setAttribute(name, value);
    }
    area.removeAttribute("id");
    area.replaceWith(holder);
    this.code = code;
    code.showDiagnostics(this.diagnostics);
    defineTextAreaFace(element, code);
  }
}

// `value`, `readOnly`, `select()`, the selection's ends and
// `setSelectionRange` on the code editor's element, as a text area has them.
/** @param {HTMLElement} element @param {CodeMirrorEditor} code */
function defineTextAreaFace(element, code) {
  Object.defineProperties(element, {
    value: {
      get: () => code.text,
      set: (text) => {
        code.text = String(text);
        element.dispatchEvent(new Event("input", { bubbles: true }));
      },
    },
    readOnly: {
      get: () => code.readOnly,
      set: (readOnly) => {
        code.readOnly = Boolean(readOnly);
      },
    },
    selectionStart: { get: () => code.selectionStart },
    selectionEnd: { get: () => code.selectionEnd },
    setSelectionRange: {
      value: (/** @type {number} */ start, /** @type {number} */ end) => code.setSelectionRange(start, end),
    },
    select: { value: () => code.setSelectionRange(0, code.text.length) },
  });
}
