// The page's script API on window.quadrivue (page_api.js), beside its status
// (instance.js), and the same API by postMessage for an embedded page
// (message_api.js). docs/page-api.md describes each call.

/** What load() starts: a shipped example, or a collection's text. */
export type LoadSource = { example: string } | { text: string; name?: string };

/** The view now, from the viewer's own state. */
export interface QuadrivueView {
  /** The global step (the > and < keys). */
  step: number;
  /** The projection vector (x, y, z, q), each the viewer's float exactly; null where not finite. */
  projectionVector: [number | null, number | null, number | null, number | null];
  /** The records the viewer holds: the collection's first 90 at most. */
  records: number;
}

/** What each event's listener is told. */
export interface QuadrivueEventDetails {
  /** A frame shown: the start it belongs to and its number since that start (1 is the first). */
  frame: { starts: number; frames: number };
  /** A start begins: its number and its collection as ?collection= names it ("" for one of the page's own). */
  start: { starts: number; collection: string };
  /** A start cannot draw: the sentence the page shows under the view. */
  error: { message: string };
}

export type QuadrivueEventName = keyof QuadrivueEventDetails;

export interface QuadrivueApi {
  /** Starts the viewer afresh on a shipped example or on a collection's text. */
  load(source: LoadSource): Promise<QuadrivueView>;
  /** Presses each character of `keys` (ASCII, not NUL): one frame each. */
  press(keys: string): Promise<QuadrivueView>;
  /** A left-button drag by (dx, dy) window pixels, x right and y down: one frame. */
  orbit(dx: number, dy: number): Promise<QuadrivueView>;
  /** A middle-button drag by (dx, dy) window pixels: one frame. */
  pan(dx: number, dy: number): Promise<QuadrivueView>;
  /** A right-button drag of `percent` pixels upward (negative: downward): one frame. */
  zoom(percent: number): Promise<QuadrivueView>;
  /** The console's text, byte for byte as quadrivue-render prints it (its newest part, as the console keeps it). */
  report(): Promise<string>;
  /** The view now. */
  view(): Promise<QuadrivueView>;
  /** The view's drawing buffer as a PNG. */
  picture(): Promise<Blob>;
  /** The link to the whole page on this view. */
  link(): Promise<string>;
  /** Calls `listener` at each event of `name` until the function it returns is called. */
  on<N extends QuadrivueEventName>(
    name: N,
    listener: (detail: QuadrivueEventDetails[N]) => void,
  ): () => void;
}

/** The calls a message may make: the API's, and off, which ends what on began. */
export type QuadrivueCall =
  | "load"
  | "press"
  | "orbit"
  | "pan"
  | "zoom"
  | "report"
  | "view"
  | "picture"
  | "link"
  | "on"
  | "off";

/** A message to an embedded page. */
export interface QuadrivueRequest {
  quadrivue: 1;
  /** Echoed in the answer: a string of at most 200 characters, or a safe integer. */
  id: string | number;
  call: QuadrivueCall;
  args?: unknown[];
}

/** The page's answer, posted to the asking window at its origin. */
export type QuadrivueReply =
  | { quadrivue: 1; id: string | number; result: unknown }
  | { quadrivue: 1; id: string | number | null; error: string };

/** An event, posted to a window that asked for it with call "on". */
export interface QuadrivueEventMessage<N extends QuadrivueEventName = QuadrivueEventName> {
  quadrivue: 1;
  event: N;
  detail: QuadrivueEventDetails[N];
}
