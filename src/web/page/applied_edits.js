// The editor's undo and redo: the edits applied since the collection came
// (edit_history.js), and the text last applied, which typing not applied yet
// is measured against.
import { EditHistory } from "./edit_history.js";

export class AppliedEdits {
  /** @param {EditHistory} [history] */
  constructor(history = new EditHistory()) {
    this.history = history;
    this.applied = "";
  }

  // A new collection: nothing to undo, its text the one applied.
  /** @param {string} text */
  reset(text) {
    this.history.clear();
    this.applied = text;
  }

  /**
   * `text` applied: a step from the text applied before (unless `step` is
   * false, as for an undo or a redo itself); `run` names the value a form
   * edit changed, so that its edits in a row are one step.
   * @param {string} text @param {string | null} [run] @param {boolean} [step]
   */
  apply(text, run = null, step = true) {
    if (step) this.history.record(this.applied, text, run);
    this.applied = text;
  }

  /**
   * The text one step back (or on), or null when there is none. Typing not
   * applied yet (`current` other than the text applied) is the latest change:
   * an edit of its own, the one undone.
   * @param {boolean} back @param {string} current @returns {string | null}
   */
  step(back, current) {
    if (current !== this.applied) this.history.record(this.applied, current);
    return back ? this.history.undo() : this.history.redo();
  }

  /** @param {string} current */
  canUndo(current) {
    return this.history.canUndo() || current !== this.applied;
  }

  canRedo() {
    return this.history.canRedo();
  }

  // Whether `current` holds typing of its own not applied yet, which the
  // browser's own undo takes back.
  /** @param {string} current */
  unapplied(current) {
    return current !== this.applied;
  }
}
