// The script API by postMessage, for a page that embeds this one:
//   { quadrivue: 1, id, call: "press", args: ["q"] }
// is answered by { quadrivue: 1, id, result } or { quadrivue: 1, id, error },
// posted to the asking window at the origin it asked from. Only the origins
// that the embed address names (host_origins.js) are heard; a message from
// any other does nothing and is not answered. A message's content is only
// ever data handed to the API's checks: never code, never markup.
// call "on" with an event's name has that event posted to the asking window
// as { quadrivue: 1, event, detail } until call "off" with the same name.

/** @typedef {import("./quadrivue_api.js").QuadrivueApi} QuadrivueApi */
/** @typedef {import("./quadrivue_api.js").QuadrivueCall} QuadrivueCall */
/** @typedef {import("./quadrivue_api.js").QuadrivueEventName} QuadrivueEventName */
/** @typedef {import("./quadrivue_api.js").QuadrivueReply} QuadrivueReply */

/** @type {readonly QuadrivueCall[]} */
const kCalls = Object.freeze([
  "load", "press", "orbit", "pan", "zoom", "report", "view", "picture", "link", "on", "off",
]);
const kMaxIdLength = 200;

/** @param {unknown} id */
function isId(id) {
  return (typeof id === "string" && id.length <= kMaxIdLength) || Number.isSafeInteger(id);
}

/**
 * What a message asks for: null for one that is not this API's (no
 * `quadrivue: 1`), which is left alone; else the call with its arguments,
 * or the error to answer it with.
 * @param {unknown} data  the message's data, as structured-cloned
 * @returns {null | { id: string | number, call: QuadrivueCall, args: unknown[] }
 *   | { id: string | number | null, error: string }}
 */
export function readRequest(data) {
  if (typeof data !== "object" || data === null || Array.isArray(data)) return null;
  const message = /** @type {Record<string, unknown>} */ (data);
  if (!Object.hasOwn(message, "quadrivue") || message.quadrivue !== 1) return null;
  const { id, call, args = [] } = message;
  if (!isId(id)) {
    return {
      id: null,
      error: `A message's id must be a string of at most ${kMaxIdLength} characters or a safe integer`,
    };
  }
  const ownId = /** @type {string | number} */ (id);
  if (typeof call !== "string" || !kCalls.includes(/** @type {QuadrivueCall} */ (call))) {
    return {
      id: ownId,
      error: `No call ${typeof call === "string" ? JSON.stringify(call.slice(0, 40)) : "given"}: ` +
        `the calls are ${kCalls.join(", ")}`,
    };
  }
  if (!Array.isArray(args)) return { id: ownId, error: "A message's args must be an array" };
  return { id: ownId, call: /** @type {QuadrivueCall} */ (call), args };
}

/** @param {unknown} error */
function messageOf(error) {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Answers the messages of `origins` with `api`'s results.
 * @param {object} parts
 * @param {QuadrivueApi} parts.api
 * @param {readonly string[]} parts.origins  the origins allowed, exactly
 * @param {Window} [parts.win]
 * @returns {{ dispose: () => void }}
 */
export function installMessageApi({ api, origins, win = window }) {
  // No host named, nothing listened to.
  if (origins.length === 0) return { dispose() {} };
  const controller = new AbortController();
  // The events each window asked for, by name, and how to stop them.
  /** @type {Map<MessageEventSource, Map<string, () => void>>} */
  const subscriptions = new Map();

  /**
   * @param {MessageEventSource} source @param {string} origin
   * @param {unknown[]} args @param {boolean} on
   */
  function subscribe(source, origin, args, on) {
    if (args.length !== 1) throw new Error(`${on ? "on" : "off"} takes 1 argument, not ${args.length}`);
    const [name] = args;
    const own = subscriptions.get(source) ?? new Map();
    subscriptions.set(source, own);
    const key = String(name);
    own.get(key)?.();
    own.delete(key);
    if (!on) return null;
    const off = api.on(/** @type {QuadrivueEventName} */ (name), (detail) => {
      source.postMessage({ quadrivue: 1, event: name, detail }, { targetOrigin: origin });
    });
    own.set(key, off);
    return true;
  }

  /** @param {QuadrivueCall} call @param {unknown[]} args @param {MessageEvent} event */
  async function perform(call, args, event) {
    const source = /** @type {MessageEventSource} */ (event.source);
    if (call === "on" || call === "off") return subscribe(source, event.origin, args, call === "on");
    // The API checks every argument itself.
    const method = /** @type {(...given: unknown[]) => Promise<unknown>} */ (api[call]);
    return method(...args);
  }

  win.addEventListener(
    "message",
    (event) => {
      // Nothing of a message from elsewhere is looked at, and no answer
      // tells its sender that anyone is here.
      if (!origins.includes(event.origin) || event.source === null) return;
      const request = readRequest(event.data);
      if (request === null) return;
      const source = event.source;
      /** @param {QuadrivueReply} reply */
      const answer = (reply) => source.postMessage(reply, { targetOrigin: event.origin });
      if ("error" in request) {
        answer({ quadrivue: 1, id: request.id, error: request.error });
        return;
      }
      const { id } = request;
      let pending;
      try {
        pending = Promise.resolve(perform(request.call, request.args, event));
      } catch (error) {
        pending = Promise.reject(error);
      }
      pending.then(
        (result) => answer({ quadrivue: 1, id, result }),
        (error) => answer({ quadrivue: 1, id, error: messageOf(error) }),
      );
    },
    { signal: controller.signal },
  );

  return {
    dispose() {
      controller.abort();
      for (const own of subscriptions.values()) for (const off of own.values()) off();
      subscriptions.clear();
    },
  };
}
