// An apply that waits for the input to rest: each new edit puts it off
// again, so that a slider dragged across its range applies once it stops.

export class PendingApply {
  /** @param {number} pause  milliseconds of rest before it applies */
  constructor(pause) {
    this.pause = pause;
    /** @type {ReturnType<typeof setTimeout> | null} */
    this.timer = null;
  }

  // Whether an apply is waiting.
  get waiting() {
    return this.timer !== null;
  }

  /** @param {() => void} apply  in place of any apply waiting */
  schedule(apply) {
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      apply();
    }, this.pause);
  }

  cancel() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
