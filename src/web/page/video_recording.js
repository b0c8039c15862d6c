// A recording of the view: one video frame for each frame the viewer draws,
// at a steady rate, as quadrivue-render's --video writes at its --fps. Each
// frame is taken from the canvas as it is drawn and encoded with WebCodecs,
// and the muxer of Mediabunny (from npm, vendor/mediabunny.js by the page's
// import map) writes the video: WebM (VP9, else VP8) or, where the browser encodes neither,
// MP4 (H.264). A browser without WebCodecs records with MediaRecorder, a
// frame asked of the canvas's stream at each frame drawn; that one may lose
// frames that come faster than it captures them.

/**
 * @typedef {object} Recording
 * @property {(canvas: HTMLCanvasElement) => void} addFrame the canvas as
 *   it is now, as the next frame
 * @property {() => Promise<{ blob: Blob, extension: string }>} finish ends
 *   the recording and gives the video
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
    this.width = even(canvas.width);
    this.height = even(canvas.height);
    this.keyFrameEvery = Math.max(1, Math.round(fps * kKeyFrameSeconds));
    this.frames = 0;
    /** @type {VideoFrame[]} taken before the encoder was there */
    this.waiting = [];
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
    this.encoder = encoder;
    const waiting = this.waiting;
    this.waiting = [];
    waiting.forEach((frame) => this.encode(encoder, frame));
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
    if (this.encoder === null) this.waiting.push(frame);
    else this.encode(this.encoder, frame);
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
    try {
      if (this.failure === null) encoder.encode(frame, { keyFrame: n % this.keyFrameEvery === 0 });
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
    } finally {
      for (const frame of this.waiting.splice(0)) frame.close();
    }
    const { encoder, output, target, container } = made;
    try {
      if (this.failure === null) await encoder.flush();
    } finally {
      if (encoder.state !== "closed") encoder.close();
    }
    if (this.failure !== null) throw this.failure;
    await this.written;
    await output.finalize();
    if (target.buffer === null) throw new Error("the muxer wrote no video");
    const blob = new Blob([target.buffer], { type: kMimeTypes[container] });
    return { blob, extension: container };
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
    this.track.requestFrame();
  }

  addFrame() {
    this.track.requestFrame();
  }

  finish() {
    return new Promise((resolve) => {
      this.recorder.addEventListener("stop", () => {
        this.track.stop();
        const blob = new Blob(this.chunks, { type: this.recorder.mimeType });
        resolve({ blob, extension: this.extension });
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
