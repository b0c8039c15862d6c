// The collection's edits, to be undone and redone: each step is the text
// before and after one edit, as it was applied. Edits of one value one after
// another (a slider dragged, a number typed digit by digit, each applied
// after a pause) are one step. Camera moves and keys are no edits.

// Bounds on what is kept: steps, and the characters of their texts (a
// collection may be up to a megabyte).
const kMaxSteps = 100;
const kMaxChars = 20e6;

export class EditHistory {
  constructor(maxSteps = kMaxSteps, maxChars = kMaxChars) {
    this.maxSteps = maxSteps;
    this.maxChars = maxChars;
    /** @type {{ before: string, after: string, run: string | null }[]} */
    this.done = [];
    /** @type {{ before: string, after: string, run: string | null }[]} */
    this.undone = [];
  }

  /**
   * An edit from `before` to `after`; `run` names the value a form edit
   * changed (null for any other edit), so that edits of one value in a row
   * are one step. A new edit drops what was undone.
   * @param {string} before @param {string} after @param {string | null} [run]
   */
  record(before, after, run = null) {
    if (before === after) return;
    this.undone = [];
    const last = this.done[this.done.length - 1];
    if (run !== null && last !== undefined && last.run === run && last.after === before) {
      last.after = after;
      if (last.after === last.before) this.done.pop();
    } else {
      this.done.push({ before, after, run });
    }
    this.trim();
  }

  // The last step ends the run of a value: its next edit is a step of its own.
  endRun() {
    const last = this.done[this.done.length - 1];
    if (last !== undefined) last.run = null;
  }

  canUndo() {
    return this.done.length > 0;
  }

  canRedo() {
    return this.undone.length > 0;
  }

  /** The text before the last step, or null when there is none. @returns {string | null} */
  undo() {
    const step = this.done.pop();
    if (step === undefined) return null;
    step.run = null;
    this.undone.push(step);
    return step.before;
  }

  /** The text after the step last undone, or null. @returns {string | null} */
  redo() {
    const step = this.undone.pop();
    if (step === undefined) return null;
    this.done.push(step);
    return step.after;
  }

  clear() {
    this.done = [];
    this.undone = [];
  }

  trim() {
    let chars = 0;
    for (const step of [...this.done, ...this.undone]) chars += step.before.length + step.after.length;
    while (this.done.length > 0 && (this.done.length > this.maxSteps || chars > this.maxChars)) {
      const oldest = this.done[0];
      this.done.shift();
      chars -= oldest.before.length + oldest.after.length;
    }
  }
}
