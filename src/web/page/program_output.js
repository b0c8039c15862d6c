import { kFrameRuleLine } from "./shared_facts.js";

// One byte stream of the program (standard output or standard error), handed
// over a write at a time. The writes gathered during one event are shown
// together once the event is over. Only their newest `keepBytes` are kept
// until then, in a ring: the pane shows no more than that, and a
// collection of millions of records echoes a hundred megabytes in millions
// of writes, in one event.
export class ByteStream {
  // `onBytes(bytes)` is told of every write as it comes, kept or not;
  // `onShown()` after each piece of text has gone to the pane.
  /**
   * @param {{ clear(): void, append(text: string): void, restart(text: string, cut: boolean): void }} pane
   *   a LinePane, or what stands for one
   * @param {number} keepBytes
   * @param {{ onBytes?: ((bytes: Uint8Array) => void) | null, onShown?: (() => void) | null }} [hooks]
   */
  constructor(pane, keepBytes, { onBytes = null, onShown = null } = {}) {
    this.pane = pane;
    this.keepBytes = keepBytes;
    this.onBytes = onBytes;
    this.onShown = onShown;
    // One byte more than is kept: the byte before the kept ones says
    // whether they start a line.
    /** @type {Uint8Array | null} */
    this.ring = null;
    this.written = 0; // since the last flush; the ring fills from 0 after it
    this.decoder = new TextDecoder("utf-8");
    this.generation = 0;
    this.reset(0);
  }

  // Starts over for the instance started as `generation`.
  /** @param {number} generation */
  reset(generation) {
    this.pane.clear();
    this.written = 0;
    this.decoder = new TextDecoder("utf-8");
    this.generation = generation;
  }

  // A write of the instance started as `generation` (a view that is only
  // good during the call); a stale instance's writes are dropped.
  /** @param {number} generation @param {Uint8Array} bytes */
  put(generation, bytes) {
    if (generation !== this.generation || bytes.length === 0) return;
    if (this.onBytes !== null) this.onBytes(bytes);
    if (this.written === 0) queueMicrotask(() => this.flush());
    this.ring ??= new Uint8Array(this.keepBytes + 1);
    const size = this.ring.length;
    const newest = bytes.length > size ? bytes.subarray(bytes.length - size) : bytes;
    const at = (this.written + bytes.length - newest.length) % size;
    const before = Math.min(newest.length, size - at);
    this.ring.set(newest.subarray(0, before), at);
    this.ring.set(newest.subarray(before), 0);
    this.written += bytes.length;
  }

  // Shows now what the current event wrote so far, where the event itself
  // is over but more of the page's own work would follow before the end of
  // its task (a key's frame, before the listeners of the key).
  showNow() {
    if (this.written > 0) this.flush();
  }

  flush() {
    const written = this.written;
    const ring = this.ring;
    // Shown already by showNow (and the ring is made by the first write).
    if (written === 0 || ring === null) return;
    this.written = 0;
    const size = ring.length;
    if (written < size) {
      this.pane.append(this.decoder.decode(ring.subarray(0, written), { stream: true }));
    } else {
      // More was written than is kept: the ring holds the newest `size`
      // bytes, the oldest of them where the next would have gone.
      const at = written % size;
      const newest = new Uint8Array(size);
      newest.set(ring.subarray(at));
      newest.set(ring.subarray(0, at), size - at);
      const startsLine = newest[0] === 0x0a;
      // What is left of a character cut in two is no text of its own.
      const kept = newest.subarray(1 + leadingContinuationBytes(newest.subarray(1)));
      this.decoder = new TextDecoder("utf-8");
      this.pane.restart(this.decoder.decode(kept, { stream: true }), !startsLine);
    }
    if (this.onShown !== null) this.onShown();
  }
}

/** @param {Uint8Array} bytes */
function leadingContinuationBytes(bytes) {
  let n = 0;
  while (n < bytes.length && n < 3 && (bytes[n] & 0xc0) === 0x80) ++n;
  return n;
}

// A frame's report ends with this line.
const kFrameRule = new TextEncoder().encode(kFrameRuleLine);
const kNewline = 0x0a;
const kEquals = 0x3d;

// Counts the frames in a report given write by write, on its bytes: the
// line that ends a frame is plain ASCII, and a report's line may be hundreds
// of megabytes long.
export class FrameCounter {
  constructor() {
    // How much of the current line matches the rule so far, or -1 once it
    // cannot be the rule.
    this.matched = 0;
  }

  // The number of frames that `bytes` ends.
  /** @param {Uint8Array} bytes */
  count(bytes) {
    if (bytes.length === 0) return 0;
    // Most writes (every echo line) hold no "=" at all: at most a rule
    // before them ends at their first byte.
    if (bytes.indexOf(kEquals) === -1) {
      const ended = this.matched === kFrameRule.length && bytes[0] === kNewline ? 1 : 0;
      this.matched = bytes[bytes.length - 1] === kNewline ? 0 : -1;
      return ended;
    }
    let frames = 0;
    let start = 0;
    for (;;) {
      const newline = bytes.indexOf(kNewline, start);
      const end = newline === -1 ? bytes.length : newline;
      this.match(bytes, start, end);
      if (newline === -1) return frames;
      if (this.matched === kFrameRule.length) ++frames;
      this.matched = 0;
      start = newline + 1;
    }
  }

  /** @param {Uint8Array} bytes @param {number} start @param {number} end */
  match(bytes, start, end) {
    if (this.matched === -1) return;
    if (this.matched + end - start > kFrameRule.length) {
      this.matched = -1;
      return;
    }
    for (let i = start; i < end; ++i) {
      if (bytes[i] !== kFrameRule[this.matched]) {
        this.matched = -1;
        return;
      }
      ++this.matched;
    }
  }
}
