// The listeners that the runtime (quadrivue.js, Emscripten 3.1.6) adds to
// the window and the document. Its GLUT adds its input listeners to the
// window in glutInit (the web layer takes those off again at once), and its
// Browser.init, run when glutCreateWindow makes the GL context, adds four
// pointer-lock listeners to the document whose closure holds the instance:
// left there, every restart would keep its instance alive. Both happen
// during the program's main(), which the runtime calls synchronously between
// the module's onRuntimeInitialized and postRun callbacks; nothing else of
// the page runs then. Only for that span are the two targets' own
// addEventListener wrapped (an own property of each object, deleted after,
// so the prototype's is back), and what was added is taken off by
// removeAll. A main() that throws skips postRun: the microtask after it
// ends the span all the same.

/** @typedef {{ target: EventTarget, type: string, listener: any, options: any }} Added */

export class RuntimeListeners {
  /** @param {EventTarget[]} targets */
  constructor(targets) {
    this.targets = targets;
    /** @type {Added[]} */
    this.added = [];
    this.recording = false;
  }

  // For the module's onRuntimeInitialized.
  startRecording() {
    if (this.recording) return;
    this.recording = true;
    for (const target of this.targets) {
      const add = target.addEventListener;
      const added = this.added;
      /**
       * @this {EventTarget}
       * @param {string} type
       * @param {EventListenerOrEventListenerObject | null} listener
       * @param {boolean | AddEventListenerOptions} [options]
       */
      const recordingAdd = function (type, listener, options) {
        added.push({ target, type, listener, options });
        add.call(this, type, listener, options);
      };
      Object.defineProperty(target, "addEventListener", {
        value: recordingAdd,
        configurable: true,
        writable: true,
      });
    }
    queueMicrotask(() => this.stopRecording());
  }

  // For the module's postRun.
  stopRecording() {
    if (!this.recording) return;
    this.recording = false;
    for (const target of this.targets) {
      delete (/** @type {any} */ (target).addEventListener);
    }
  }

  // Takes off every listener recorded.
  removeAll() {
    this.stopRecording();
    for (const { target, type, listener, options } of this.added.splice(0)) {
      target.removeEventListener(type, listener, options);
    }
  }
}
