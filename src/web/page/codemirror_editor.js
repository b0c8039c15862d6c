// The collection's text as a code editor (CodeMirror): line numbers, and the
// reader's diagnostics as marks at their lines. Built as a bundle of its own
// and loaded after the first frame (code_editor.js), so that the page's
// first frame does not wait for it.
import { Compartment, EditorSelection, EditorState } from "@codemirror/state";
import { EditorView, keymap, lineNumbers } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap, redo, undo } from "@codemirror/commands";
import { forEachDiagnostic, lintGutter, lintKeymap, setDiagnostics } from "@codemirror/lint";

/** @typedef {import("./collection_diagnostics.js").TextDiagnostic} TextDiagnostic */

/**
 * What the page's editor asks of the code editor.
 * @typedef {object} CodeEditorOptions
 * @property {HTMLElement} parent  where it is put
 * @property {string} text
 * @property {boolean} readOnly
 * @property {Record<string, string>} attributes  of the text itself: its id,
 *   its name, what describes it
 * @property {() => boolean} unapplied  whether the text holds typing not
 *   applied yet, which Ctrl+Z takes back here; else Ctrl+Z is the page's
 * @property {(messages: string[]) => void} onCursorLine  the diagnostics of
 *   the line the cursor has moved to
 */

// Ctrl+Enter is the page's Apply, and Tab leaves the text; F8 goes to the
// next mark (the diagnostics are listed by line beside the text already).
const kKeys = [
  ...defaultKeymap.filter((binding) => binding.key !== "Mod-Enter"),
  ...lintKeymap.filter((binding) => binding.key === "F8"),
];

const theme = EditorView.theme({
  "&": {
    color: "var(--text)",
    backgroundColor: "var(--surface)",
    border: "1px solid var(--line)",
  },
  "&.cm-focused": { outline: "3px solid var(--focus)", outlineOffset: "2px" },
  ".cm-content": { caretColor: "var(--text)" },
  ".cm-cursor": { borderLeftColor: "var(--text)" },
  ".cm-gutters": {
    color: "var(--quiet)",
    backgroundColor: "var(--page)",
    borderRight: "1px solid var(--soft-line)",
  },
  ".cm-lintRange-error": {
    backgroundImage: "none",
    textDecoration: "underline wavy var(--alert)",
    textDecorationSkipInk: "none",
    textUnderlineOffset: "3px",
  },
  ".cm-lintRange-warning": {
    backgroundImage: "none",
    textDecoration: "underline wavy var(--alert)",
  },
  ".cm-lint-marker-error, .cm-lint-marker-warning": {
    content: "none",
    color: "var(--alert)",
  },
  ".cm-tooltip": {
    color: "var(--text)",
    backgroundColor: "var(--surface)",
    border: "1px solid var(--line)",
  },
  ".cm-tooltip-lint": { maxWidth: "min(36rem, 90vw)" },
  ".cm-diagnostic-error": { borderLeftColor: "var(--alert)" },
  ".cm-selectionBackground, &.cm-focused .cm-selectionBackground, ::selection": {
    backgroundColor: "color-mix(in srgb, var(--focus) 30%, transparent)",
  },
});

// The gutter's mark: a sign as well as a colour, so that it does not rest on
// colour alone.
const markerTheme = EditorView.baseTheme({
  ".cm-lint-marker": { width: "1em", height: "1em" },
  ".cm-lint-marker-error::after": { content: '"!"', fontWeight: "700" },
});

/** @param {boolean} readOnly */
function readOnlyPart(readOnly) {
  return [
    EditorState.readOnly.of(readOnly),
    EditorView.contentAttributes.of(readOnly ? { "aria-readonly": "true" } : {}),
  ];
}

export class CodeMirrorEditor {
  /** @param {CodeEditorOptions} options */
  constructor({ parent, text, readOnly, attributes, unapplied, onCursorLine }) {
    this.historyPart = new Compartment();
    this.readOnlyPart = new Compartment();
    // Only keys that undo typing not applied are the text's: the others go
    // on to the page's undo of an applied edit.
    /** @param {(view: EditorView) => boolean} step */
    const typed = (step) => (/** @type {EditorView} */ view) => {
      if (!unapplied()) return false;
      step(view);
      return true;
    };
    let cursorLine = -1;
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: text,
        extensions: [
          lineNumbers(),
          lintGutter(),
          this.historyPart.of(history()),
          this.readOnlyPart.of(readOnlyPart(readOnly)),
          EditorView.contentAttributes.of(attributes),
          keymap.of([
            { key: "Mod-z", run: typed(undo) },
            { key: "Mod-Shift-z", run: typed(redo) },
            { key: "Mod-y", run: typed(redo) },
          ]),
          keymap.of(historyKeymap.filter((b) => !["Mod-z", "Mod-Shift-z", "Mod-y"].includes(b.key ?? ""))),
          keymap.of(kKeys),
          theme,
          markerTheme,
          EditorView.updateListener.of((update) => {
            if (!update.selectionSet || !update.view.hasFocus) return;
            const state = update.state;
            const line = state.doc.lineAt(state.selection.main.head);
            if (line.number === cursorLine) return;
            cursorLine = line.number;
            /** @type {string[]} */
            const messages = [];
            forEachDiagnostic(state, (d, from, to) => {
              if (from <= line.to && to >= line.from) messages.push(d.message);
            });
            if (messages.length > 0) onCursorLine(messages);
          }),
        ],
      }),
    });
  }

  // The text's own element, which takes the focus.
  get element() {
    return this.view.contentDOM;
  }

  get text() {
    return this.view.state.doc.toString();
  }

  // The whole text replaced, as by the page, not typed: nothing to undo.
  /** @param {string} text */
  set text(text) {
    const state = this.view.state;
    if (state.doc.toString() === text) return;
    this.view.dispatch({ changes: { from: 0, to: state.doc.length, insert: text } });
    this.forgetHistory();
  }

  // Typing from here on is measured against the text as it is: undoing it
  // never goes back past an apply, which is the page's undo.
  forgetHistory() {
    this.view.dispatch({ effects: this.historyPart.reconfigure([]) });
    this.view.dispatch({ effects: this.historyPart.reconfigure(history()) });
  }

  get readOnly() {
    return this.view.state.readOnly;
  }

  /** @param {boolean} readOnly */
  set readOnly(readOnly) {
    this.view.dispatch({ effects: this.readOnlyPart.reconfigure(readOnlyPart(readOnly)) });
  }

  get selectionStart() {
    return this.view.state.selection.main.from;
  }

  get selectionEnd() {
    return this.view.state.selection.main.to;
  }

  /** @param {number} start @param {number} end */
  setSelectionRange(start, end) {
    this.view.dispatch({
      selection: EditorSelection.range(start, end),
      effects: EditorView.scrollIntoView(start, { y: "center" }),
    });
  }

  /** @param {FocusOptions} [options] */
  focus(options) {
    this.view.contentDOM.focus(options);
  }

  /** @param {readonly TextDiagnostic[]} diagnostics */
  showDiagnostics(diagnostics) {
    const length = this.view.state.doc.length;
    const within = diagnostics.map((d) => ({
      from: Math.min(d.from, length),
      to: Math.min(d.to, length),
      severity: /** @type {"error"} */ ("error"),
      message: d.message,
    }));
    this.view.dispatch(setDiagnostics(this.view.state, within));
  }

  // Scrolls the editor alone, not the page around it, so that `position` is
  // in sight near the top of the text.
  /** @param {number} position */
  scrollTo(position) {
    const view = this.view;
    const at = Math.min(position, view.state.doc.length);
    view.requestMeasure({
      read: () => {
        const block = view.lineBlockAt(at);
        const scroller = view.scrollDOM;
        const top = block.top + view.documentPadding.top;
        return Math.max(0, top - scroller.clientHeight / 3);
      },
      write: (top) => {
        view.scrollDOM.scrollTop = top;
        view.scrollDOM.scrollLeft = 0;
      },
    });
  }

  destroy() {
    this.view.destroy();
  }
}
