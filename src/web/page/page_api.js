// The page as a component that scripts drive: window.quadrivue's calls
// (quadrivue_api.d.ts, docs/page-api.md) beside its status. Keys and drags
// go through the replay's playEvent, as the camera buttons' and a link's do,
// so the console is quadrivue-render's for the same events. The calls run
// one at a time in the order made, each but a load after the view has
// settled: the current start's first frame shown, and every event it was to
// play played.
// An action settles once the frames it causes are shown in the console and
// drawn on the canvas.
import { checkArity, checkKeys, checkLoadSource, checkPixels, described } from "./api_arguments.js";
import { kMaxLinkLength } from "./link_state.js";
import { viewPicture } from "./picture.js";
import { playEvent } from "./replay.js";
import { pressInSlices } from "./sliced_presses.js";
import { eventFrames, kMaxViewEvents, viewFragment } from "./view_link.js";

/** @typedef {import("./viewer_events.js").ViewerEvent} ViewerEvent */
/** @typedef {import("./quadrivue_api.js").QuadrivueApi} QuadrivueApi */
/** @typedef {import("./quadrivue_api.js").QuadrivueView} QuadrivueView */
/** @typedef {import("./quadrivue_api.js").QuadrivueEventDetails} QuadrivueEventDetails */
/** @typedef {import("./quadrivue_api.js").QuadrivueEventName} QuadrivueEventName */

const kEventNames = Object.freeze(["frame", "start", "error"]);

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./instance.js").Instance} parts.instance
 * @param {import("./replay.js").Unplayed} parts.replay
 * @param {import("./event_log.js").EventLog} parts.log
 * @param {import("./collections.js").Collections} parts.collections
 * @param {() => string} parts.consoleText  the console pane's text
 * @param {(text: string) => void} parts.showMessage  the sentence under the view
 * @returns {{ api: QuadrivueApi, dispose: () => void }}
 */
export function installPageApi({ events, instance, replay, log, collections, consoleText, showMessage }) {
  const { status } = instance;
  // The start that could not draw, and why.
  let failedStart = 0;
  let failure = "";
  // The current start's signal, aborted when the next start replaces it.
  /** @type {AbortSignal | null} */
  let startSignal = null;
  // The collection of the current start, as the link holds it.
  /** @type {{ example: string } | { bytes: Uint8Array<ArrayBuffer> }} */
  let source = { bytes: new Uint8Array() };
  /** @type {{ [N in QuadrivueEventName]: Set<(detail: QuadrivueEventDetails[N]) => void> }} */
  const listeners = { frame: new Set(), start: new Set(), error: new Set() };
  // Told at every change that a wait may be waiting for.
  /** @type {Set<() => void>} */
  const waiting = new Set();
  const changed = () => {
    for (const check of [...waiting]) check();
  };

  /**
   * @template {QuadrivueEventName} N
   * @param {N} name @param {QuadrivueEventDetails[N]} detail
   */
  function tell(name, detail) {
    // One detail for all the listeners: none may change what the next is told.
    Object.freeze(detail);
    for (const listener of [...listeners[name]]) {
      try {
        listener(detail);
      } catch (error) {
        // A listener's fault is its own: the page and the other listeners go on.
        reportError(error);
      }
    }
  }

  const unsubscribe = [
    events.on("start", ({ bytes, name }) => {
      source = collections.examples.includes(name) ? { example: name } : { bytes };
      startSignal = null;
      tell("start", { starts: status.starts, collection: status.collection });
      changed();
    }),
    events.on("firstframe", ({ signal }) => {
      startSignal = signal;
      changed();
    }),
    events.on("frames", ({ frames }) => {
      const { starts } = status;
      for (let n = status.frames - frames + 1; n <= status.frames; ++n) tell("frame", { starts, frames: n });
      changed();
    }),
    events.on("failed", ({ reason }) => {
      failedStart = status.starts;
      failure = reason;
      tell("error", { message: reason });
      changed();
    }),
  ];

  /**
   * Resolves once `ready()` is true, checked now and at each change; rejects
   * with the Error that `broken()` gives, if it gives one first.
   * @param {() => boolean} ready @param {() => Error | null} broken
   * @returns {Promise<void>}
   */
  function until(ready, broken) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const error = broken();
        if (error === null && !ready()) return;
        waiting.delete(check);
        if (error === null) resolve();
        else reject(error);
      };
      waiting.add(check);
      check();
    });
  }

  const notRunning = () =>
    failedStart === status.starts && status.starts > 0
      ? new Error(`The viewer is not running: ${failure}`)
      : null;

  // The current start's first frame is shown and its events are played.
  const settled = () => status.frames > 0 && startSignal !== null && replay.unplayedFrames() === 0;

  /** @param {number} starts */
  const replaced = (starts) => () =>
    status.starts !== starts ? new Error("A new start replaced the view before it was done") : null;

  // The calls, one at a time: each waits for those made before it, and
  // then, unless it starts afresh itself, for the view to settle.
  /** @type {Promise<unknown>} */
  let queue = Promise.resolve();
  /**
   * @template T
   * @param {() => Promise<T>} body
   * @param {boolean} [fresh]  the call starts the viewer afresh, as a load
   *   does, which a view that cannot draw does not stop
   * @returns {Promise<T>}
   */
  function inTurn(body, fresh = false) {
    const run = queue.then(() => (fresh ? undefined : until(settled, notRunning))).then(body);
    queue = run.catch(() => {});
    return run;
  }

  // The records the viewer holds, as its reader reports them: read once a
  // start, since the reader reads the whole file again.
  let recordsOf = { starts: 0, records: 0 };
  function records() {
    if (recordsOf.starts !== status.starts) {
      const report = instance.collectionReport();
      const held = report === null ? 0 : report.records.filter((record) => record.stored).length;
      recordsOf = { starts: status.starts, records: held };
    }
    return recordsOf.records;
  }

  /** @returns {QuadrivueView} */
  function viewNow() {
    const state = instance.viewState();
    if (state === null) throw new Error("The viewer is not running");
    return { ...state, records: records() };
  }

  /**
   * Plays `script` (keys one by one, or one drag) and resolves to the view
   * once its frames are shown.
   * @param {ViewerEvent[]} script
   */
  async function play(script) {
    const { starts } = status;
    const target = status.frames + eventFrames(script);
    const signal = startSignal;
    const done = await pressInSlices(script, (event) => playEvent(instance, event), { signal });
    if (!done || status.starts !== starts) throw new Error("A new start replaced the view before it was done");
    await until(() => status.frames >= target, replaced(starts));
    return viewNow();
  }

  /** @param {ViewerEvent} drag */
  const playDrag = (drag) => inTurn(() => play([drag]));

  /**
   * Starts `start()`, which begins a start at once or resolves to why it
   * could not, and resolves to the view once that start has settled.
   * @param {() => Promise<string | null>} start
   */
  async function startAndSettle(start) {
    const before = status.starts;
    showMessage("");
    const why = await start();
    if (why !== null) throw new Error(why);
    const starts = status.starts;
    if (starts === before) throw new Error("A new start replaced the view before it was done");
    await until(
      () => status.starts === starts && settled(),
      () => replaced(starts)() ?? notRunning(),
    );
    return viewNow();
  }

  /**
   * Any call that is to fail on its arguments fails at once, before it
   * waits its turn.
   * @template T
   * @param {() => Promise<T>} call
   * @returns {Promise<T>}
   */
  function checked(call) {
    try {
      return call();
    } catch (error) {
      return Promise.reject(error);
    }
  }

  /** @type {QuadrivueApi} */
  const api = {
    load(...args) {
      return checked(() => {
        checkArity("load", args, 1);
        const wanted = checkLoadSource(args[0], collections.examples);
        return inTurn(() =>
          startAndSettle(async () => {
            if ("example" in wanted) {
              const why = await collections.startExample(wanted.example, []);
              return why === null ? null : `The example ${wanted.example} could not be loaded (${why})`;
            }
            const bytes = /** @type {Uint8Array<ArrayBuffer>} */ (new TextEncoder().encode(wanted.text));
            collections.start(bytes, null, [], wanted.name);
            return null;
          }),
          true,
        );
      });
    },
    press(...args) {
      return checked(() => {
        checkArity("press", args, 1);
        const keys = checkKeys(args[0]);
        return inTurn(() => play(Array.from(keys, (key) => ({ keys: key }))));
      });
    },
    orbit(...args) {
      return checked(() => {
        checkArity("orbit", args, 2);
        const call = "orbit(dx, dy)";
        return playDrag({ orbit: [checkPixels(call, "dx", args[0]), checkPixels(call, "dy", args[1])] });
      });
    },
    pan(...args) {
      return checked(() => {
        checkArity("pan", args, 2);
        const call = "pan(dx, dy)";
        return playDrag({ pan: [checkPixels(call, "dx", args[0]), checkPixels(call, "dy", args[1])] });
      });
    },
    zoom(...args) {
      return checked(() => {
        checkArity("zoom", args, 1);
        return playDrag({ zoom: checkPixels("zoom(percent)", "percent", args[0]) });
      });
    },
    report(...args) {
      return checked(() => {
        checkArity("report", args, 0);
        return inTurn(async () => consoleText());
      });
    },
    view(...args) {
      return checked(() => {
        checkArity("view", args, 0);
        return inTurn(async () => viewNow());
      });
    },
    picture(...args) {
      return checked(() => {
        checkArity("picture", args, 0);
        return inTurn(() => viewPicture(instance.currentCanvas()));
      });
    },
    link(...args) {
      return checked(() => {
        checkArity("link", args, 0);
        return inTurn(async () => {
          const frames = log.loggedFrames();
          if (frames > kMaxViewEvents) {
            throw new Error(
              `This view holds ${frames} keys and drags, more than the ${kMaxViewEvents} a link may ` +
                "play: save the collection instead",
            );
          }
          const fragment = await viewFragment({ ...source, events: log.loggedEvents() });
          const length = location.origin.length + location.pathname.length + fragment.length;
          if (length > kMaxLinkLength) {
            throw new Error(
              `This view would need a link of ${length} characters, more than the ${kMaxLinkLength} ` +
                "a link may have: save the collection instead",
            );
          }
          return new URL(location.pathname + fragment, location.href).href;
        });
      });
    },
    on(name, listener) {
      if (typeof name !== "string" || !kEventNames.includes(name)) {
        throw new Error(`on(name, listener): name must be one of ${kEventNames.join(", ")}, not ${described(name)}`);
      }
      if (typeof listener !== "function") {
        throw new Error(`on(name, listener): listener must be a function, not ${described(listener)}`);
      }
      const set = /** @type {Set<typeof listener>} */ (listeners[name]);
      // The same listener twice is two subscriptions, each removed by its own function.
      const own = (/** @type {any} */ detail) => listener(detail);
      set.add(own);
      return () => {
        set.delete(own);
      };
    },
  };

  return {
    api,
    dispose() {
      for (const off of unsubscribe) off();
      waiting.clear();
    },
  };
}
