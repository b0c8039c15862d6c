// A recording of the view: one video frame for each frame the viewer draws,
// at a steady rate, as quadrivue-render's --video writes at its --fps. Each
// frame is taken from the canvas as it is drawn and encoded with WebCodecs,
// and the muxer of Mediabunny (from npm, vendor/mediabunny.js by the page's
// import map) writes the video: WebM (VP9, else VP8) or, where the browser encodes neither,
// MP4 (H.264). A browser without WebCodecs records with MediaRecorder, a
// frame asked of the canvas's stream at each frame drawn; that one may lose
// frames that come faster than it captures them.
//
// Every frame waiting to be encoded holds a whole picture in the GPU's
// memory, so neither line may grow with the drawing: the encoder's own queue
// is kept to kMaxEncodeQueue frames, the frames waiting for room in it to
// kWaitingBytes, and a frame beyond that is dropped (its time on the video
// kept, so the one before it shows longer); finish says how many were. A
// canvas larger than kMaxVideoPixels is recorded scaled down to them.

/**
 * @typedef {object} Video
 * @property {Blob} blob
 * @property {string} extension
 * @property {number} frames the frames drawn while it recorded
 * @property {number} dropped of them, those left out to keep up
 */

/**
 * @typedef {object} Recording
 * @property {(canvas: HTMLCanvasElement) => void} addFrame the canvas as
 *   it is now, as the next frame
 * @property {() => Promise<Video>} finish ends the recording and gives the
 *   video
 */

/**
 * @typedef {object} Codec
 * @property {string} codec the WebCodecs codec string
 * @property {"vp9" | "vp8" | "avc"} muxed the muxer's name of it
 * @property {"webm" | "mp4"} container
 */

/** @type {Codec[]} In the order they are tried. */
const kCodecs = [
  { codec: "vp09.00.10.08", muxed: "vp9", container: "webm" },
  { codec: "vp8", muxed: "vp8", container: "webm" },
  // Baseline profile, level 5.1: up to 4096 x 2304, any phone's canvas.
  { codec: "avc1.420033", muxed: "avc", container: "mp4" },
];
const kMimeTypes = { webm: "video/webm", mp4: "video/mp4" };
// A key frame every few seconds, so that a player can seek in a long video.
const kKeyFrameSeconds = 2;
// Bits a second for each pixel of the frame: line drawings on white keep
// sharp edges at this rate in every codec above.
const kBitsPerPixel = 4;
// The frames given to the encoder and not yet encoded, at most.
export const kMaxEncodeQueue = 8;
// The frames waiting for room in the encoder's queue, at most this many
// bytes of pictures (some 130 frames of 800 x 600, 30 of the largest video),
// and two frames whatever their size.
const kWaitingBytes = 256 * 1024 * 1024;
// The video's pixels, at most: full HD's, which every encoder above keeps
// up with in software; a larger canvas (a phone's at pixel ratio 3, a
// laptop's at 4) is scaled down to them, its shape kept.
export const kMaxVideoPixels = 1920 * 1080;

/** Whether the browser has WebCodecs' video encoder. */
export function hasWebCodecs() {
  return typeof VideoEncoder === "function" && typeof VideoFrame === "function";
}

/**
 * The first codec of kCodecs that the browser encodes at this size, with
 * the encoder's configuration, or null.
 * @param {number} width
 * @param {number} height
 * @param {number} fps
 * @returns {Promise<{ codec: Codec, config: VideoEncoderConfig } | null>}
 */
async function chooseCodec(width, height, fps) {
  for (const codec of kCodecs) {
    /** @type {VideoEncoderConfig} */
    const config = {
      codec: codec.codec,
      width,
      height,
      framerate: fps,
      bitrate: width * height * kBitsPerPixel,
      // Every frame kept, however long it takes: a recording is no call.
      latencyMode: "quality",
      ...(codec.muxed === "avc" ? { avc: { format: "avc" } } : {}),
    };
    try {
      const { supported } = await VideoEncoder.isConfigSupported(config);
      if (supported) return { codec, config };
    } catch {
      // a configuration this browser does not understand: the next
    }
  }
  return null;
}

// 4:2:0 video wants even sides.
/** @param {number} n */
function even(n) {
  return Math.max(2, n - (n % 2));
}

/**
 * The video's size for a canvas of `width` x `height`: its own, or scaled
 * down to kMaxVideoPixels; even sides either way.
 * @param {number} width
 * @param {number} height
 * @returns {[number, number]}
 */
export function videoSize(width, height) {
  const scale = Math.min(1, Math.sqrt(kMaxVideoPixels / (width * height)));
  return [even(Math.floor(width * scale)), even(Math.floor(height * scale))];
}

/**
 * The sentence for a recording that dropped `dropped` of its `frames`
 * frames, or "" when it kept them all.
 * @param {number} dropped
 * @param {number} frames
 */
export function droppedNote(dropped, frames) {
  if (dropped === 0) return "";
  const of = `${dropped.toLocaleString("en-US")} of ${frames.toLocaleString("en-US")}`;
  return `The recording is saved; ${of} frames came faster than the browser could encode them and were left out to keep up.`;
}

// Resolves once the encoder has taken a frame off its queue, or after a
// while in any case (an encoder that failed takes none).
/** @param {VideoEncoder} encoder @returns {Promise<void>} */
function encoded(encoder) {
  return new Promise((resolve) => {
    const timer = setTimeout(done, 100);
    function done() {
      clearTimeout(timer);
      encoder.removeEventListener("dequeue", done);
      resolve();
    }
    encoder.addEventListener("dequeue", done);
  });
}

/**
 * WebCodecs' recording. Frames come at once, as they are drawn; the encoder
 * and the muxer are made meanwhile (the muxer's module loaded the first
 * time), and take the frames that came before them when they are there.
 * @implements {Recording}
 */
class EncodedRecording {
  /**
   * @param {HTMLCanvasElement} canvas its first frame, as it is now
   * @param {number} fps
   */
  constructor(canvas, fps) {
    this.fps = fps;
    const [width, height] = videoSize(canvas.width, canvas.height);
    this.width = width;
    this.height = height;
    this.keyFrameEvery = Math.max(1, Math.round(fps * kKeyFrameSeconds));
    this.frames = 0;
    this.dropped = 0;
    // The next frame at or after which a key frame is due.
    this.nextKeyFrame = 0;
    /** @type {VideoFrame[]} taken before the encoder was there or had room */
    this.waiting = [];
    this.maxWaiting = Math.max(2, Math.floor(kWaitingBytes / (this.width * this.height * 4)));
    /** @type {VideoEncoder | null} */
    this.encoder = null;
    /** @type {Error | null} */
    this.failure = null;
    // The muxer's writes, one after the other.
    this.written = Promise.resolve();
    /** @type {OffscreenCanvas | null} a frame of another size is scaled here */
    this.scaler = null;
    this.ready = this.setUp();
    // A failed set-up is told by finish.
    this.ready.catch(() => {});
    this.addFrame(canvas);
  }

  // The encoder and the muxer, and what the video is written into.
  async setUp() {
    const chosen = await chooseCodec(this.width, this.height, this.fps);
    if (chosen === null) {
      throw new Error(`this browser encodes no video of ${this.width} x ${this.height}`);
    }
    const muxer = await import("mediabunny");
    const { codec, config } = chosen;
    const target = new muxer.BufferTarget();
    const output = new muxer.Output({
      format:
        codec.container === "webm"
          ? new muxer.WebMOutputFormat()
          : new muxer.Mp4OutputFormat({ fastStart: "in-memory" }),
      target,
    });
    const source = new muxer.EncodedVideoPacketSource(codec.muxed);
    output.addVideoTrack(source, { frameRate: this.fps });
    await output.start();
    const encoder = new VideoEncoder({
      output: (chunk, meta) => {
        const packet = muxer.EncodedPacket.fromEncodedChunk(chunk);
        this.written = this.written.then(() => source.add(packet, meta));
      },
      error: (error) => {
        this.failure ??= error;
      },
    });
    encoder.configure(config);
    encoder.addEventListener("dequeue", () => this.feed(encoder));
    this.encoder = encoder;
    this.feed(encoder);
    return { encoder, output, target, container: codec.container };
  }

  /** @param {HTMLCanvasElement} canvas */
  addFrame(canvas) {
    const n = this.frames++;
    // The frame's time on the video's steady clock, in microseconds.
    const timestamp = Math.round((n * 1e6) / this.fps);
    const duration = Math.round(((n + 1) * 1e6) / this.fps) - timestamp;
    if (this.failure !== null) return;
    let frame;
    try {
      frame = new VideoFrame(this.sized(canvas), { timestamp, duration });
    } catch (error) {
      // Told by finish: the viewer's input goes on meanwhile.
      this.failure = /** @type {Error} */ (error);
      return;
    }
    this.waiting.push(frame);
    if (this.waiting.length > this.maxWaiting) {
      // The oldest goes, so that the video still ends on the view as it
      // was last drawn.
      /** @type {VideoFrame} */ (this.waiting.shift()).close();
      ++this.dropped;
    }
    if (this.encoder !== null) this.feed(this.encoder);
  }

  // The waiting frames, oldest first, while the encoder's queue has room;
  // called again as it encodes one.
  /** @param {VideoEncoder} encoder @param {number} [room] */
  feed(encoder, room = kMaxEncodeQueue) {
    while (this.waiting.length > 0 && encoder.state === "configured" && encoder.encodeQueueSize < room) {
      this.encode(encoder, /** @type {VideoFrame} */ (this.waiting.shift()));
    }
  }

  /**
   * The canvas at the video's size: itself, or scaled to it when it has
   * another size (an odd side, a phone turned).
   * @param {HTMLCanvasElement} canvas
   * @returns {HTMLCanvasElement | OffscreenCanvas}
   */
  sized(canvas) {
    if (canvas.width === this.width && canvas.height === this.height) return canvas;
    this.scaler ??= new OffscreenCanvas(this.width, this.height);
    const context = /** @type {OffscreenCanvasRenderingContext2D} */ (
      this.scaler.getContext("2d", { alpha: false })
    );
    context.drawImage(canvas, 0, 0, this.width, this.height);
    return this.scaler;
  }

  /** @param {VideoEncoder} encoder @param {VideoFrame} frame */
  encode(encoder, frame) {
    const n = Math.round((frame.timestamp * this.fps) / 1e6);
    // Kept every kKeyFrameSeconds of the video, whichever frames were dropped.
    const keyFrame = n >= this.nextKeyFrame;
    if (keyFrame) this.nextKeyFrame = n + this.keyFrameEvery;
    try {
      if (this.failure === null) encoder.encode(frame, { keyFrame });
    } catch (error) {
      this.failure = /** @type {Error} */ (error);
    } finally {
      frame.close();
    }
  }

  async finish() {
    let made;
    try {
      made = await this.ready;
    } catch (error) {
      for (const frame of this.waiting.splice(0)) frame.close();
      throw error;
    }
    const { encoder, output, target, container } = made;
    try {
      // The frames still waiting, as the queue makes room for them.
      while (this.failure === null && this.waiting.length > 0) {
        this.feed(encoder);
        await encoded(encoder);
      }
      if (this.failure === null) await encoder.flush();
    } finally {
      for (const frame of this.waiting.splice(0)) frame.close();
      if (encoder.state !== "closed") encoder.close();
    }
    if (this.failure !== null) throw this.failure;
    await this.written;
    await output.finalize();
    if (target.buffer === null) throw new Error("the muxer wrote no video");
    const blob = new Blob([target.buffer], { type: kMimeTypes[container] });
    return { blob, extension: container, frames: this.frames, dropped: this.dropped };
  }
}

// WebM where MediaRecorder writes it, else MP4.
const kRecorderTypes = [
  ["video/webm;codecs=vp9", "webm"],
  ["video/webm;codecs=vp8", "webm"],
  ["video/webm", "webm"],
  ["video/mp4", "mp4"],
];

/** @returns {string[] | null} MediaRecorder's type and the file's extension */
function recorderType() {
  if (typeof MediaRecorder !== "function") return null;
  if (typeof HTMLCanvasElement.prototype.captureStream !== "function") return null;
  return kRecorderTypes.find(([type]) => MediaRecorder.isTypeSupported(type)) ?? null;
}

/**
 * MediaRecorder's recording, where WebCodecs is missing: the canvas's
 * stream gives a frame only when asked, once for the view as it is and
 * then at each frame drawn.
 * @implements {Recording}
 */
class StreamRecording {
  /**
   * @param {HTMLCanvasElement} canvas
   * @param {string[]} type
   */
  constructor(canvas, [mimeType, extension]) {
    this.extension = extension;
    const stream = canvas.captureStream(0);
    this.track = /** @type {CanvasCaptureMediaStreamTrack} */ (stream.getVideoTracks()[0]);
    this.recorder = new MediaRecorder(stream, { mimeType });
    /** @type {Blob[]} */
    this.chunks = [];
    this.recorder.addEventListener("dataavailable", (event) => {
      if (event.data.size > 0) this.chunks.push(event.data);
    });
    this.recorder.start();
    this.frames = 1;
    this.track.requestFrame();
  }

  addFrame() {
    ++this.frames;
    this.track.requestFrame();
  }

  finish() {
    return new Promise((resolve) => {
      this.recorder.addEventListener("stop", () => {
        this.track.stop();
        const blob = new Blob(this.chunks, { type: this.recorder.mimeType });
        // What MediaRecorder leaves out it does not say.
        resolve({ blob, extension: this.extension, frames: this.frames, dropped: 0 });
      });
      this.recorder.stop();
    });
  }
}

/** Whether the browser can record the view at all. */
export function canRecord() {
  return hasWebCodecs() || recorderType() !== null;
}

/**
 * A recording of `canvas` at `fps` frames a second, its first frame the
 * canvas as it is now.
 * @param {HTMLCanvasElement} canvas
 * @param {number} fps
 * @returns {Recording}
 */
export function startRecording(canvas, fps) {
  if (hasWebCodecs()) return new EncodedRecording(canvas, fps);
  return new StreamRecording(canvas, /** @type {string[]} */ (recorderType()));
}
