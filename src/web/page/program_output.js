// One byte stream of the program (standard output or standard error). The
// module hands it over a byte at a time; the bytes gathered during one event
// are shown together once the event is over.
export class ByteStream {
  // `onText(text)` is told of each piece of text as it is shown.
  constructor(pane, onText = null) {
    this.pane = pane;
    this.onText = onText;
    this.reset(0);
  }

  // Starts over for the instance started as `generation`.
  reset(generation) {
    this.pane.clear();
    this.pending = [];
    this.decoder = new TextDecoder("utf-8");
    this.generation = generation;
  }

  // A byte of the instance started as `generation`; a stale instance's
  // bytes are dropped.
  put(generation, byte) {
    if (generation !== this.generation) return;
    if (this.pending.length === 0) queueMicrotask(() => this.flush());
    this.pending.push(byte);
  }

  flush() {
    const bytes = Uint8Array.from(this.pending);
    this.pending = [];
    const text = this.decoder.decode(bytes, { stream: true });
    this.pane.append(text);
    if (this.onText !== null) this.onText(text);
  }
}

// A frame's report ends with this line.
const kFrameRule = "==============================";

// Counts the frames in a report given piece by piece.
export class FrameCounter {
  constructor() {
    this.lineSoFar = "";
  }

  // The number of frames that `text` ends.
  count(text) {
    const lines = (this.lineSoFar + text).split("\n");
    this.lineSoFar = lines.pop();
    let frames = 0;
    for (const line of lines) if (line === kFrameRule) ++frames;
    return frames;
  }
}
