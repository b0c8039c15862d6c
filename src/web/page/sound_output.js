// The page's one sound at a time, through Web Audio: two channels of
// floats at the trace's sample rate played as one buffer, the last one
// stopped when another starts. The context is made at the first sound, from
// the press that asks for it (a browser starts none before a user's gesture).
import { kSoundSampleRate } from "./shared_facts.js";

export class SoundOutput {
  constructor() {
    /** @type {AudioContext | null} */
    this.context = null;
    /** @type {AudioBufferSourceNode | null} */
    this.source = null;
  }

  // Whether this browser has Web Audio at all.
  static available() {
    return typeof AudioContext === "function";
  }

  /** @returns {AudioContext} */
  audio() {
    if (this.context === null) {
      try {
        // At the trace's rate, so that nothing is resampled on the way.
        this.context = new AudioContext({ sampleRate: kSoundSampleRate });
      } catch {
        this.context = new AudioContext();
      }
    }
    if (this.context.state === "suspended") this.context.resume();
    return this.context;
  }

  /**
   * Plays `channels` (left, right) from now; `ended` is called when it ends
   * of itself or is stopped.
   * @param {[Float32Array<ArrayBuffer>, Float32Array<ArrayBuffer>]} channels
   * @param {() => void} [ended]
   */
  play(channels, ended) {
    this.stop();
    const context = this.audio();
    const buffer = context.createBuffer(2, Math.max(1, channels[0].length), kSoundSampleRate);
    buffer.copyToChannel(channels[0], 0);
    buffer.copyToChannel(channels[1], 1);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.addEventListener("ended", () => {
      if (this.source === source) this.source = null;
      ended?.();
    });
    this.source = source;
    source.start();
  }

  stop() {
    const source = this.source;
    this.source = null;
    source?.stop();
  }
}
