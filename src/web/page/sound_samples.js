// The cage's sound as the page plays it: the program's trace (16-bit
// frames, left then right) as Web Audio's two channels of floats, and the
// one tone the walking mode plays for a point, made by the trace's own
// mapping (the shared facts) and rounded to 16 bits as the trace is, so
// that the page sounds what the renderer's --sound writes.
import {
  kSoundAmplitude,
  kSoundFadeMs,
  kSoundHighHz,
  kSoundLowHz,
  kSoundNoteMs,
  kSoundSampleRate,
} from "./shared_facts.js";

// A 16-bit sample s is the float s / 32768, which a float holds exactly
// and which comes back to s: a WAV reader's reading too.
export const kFullScale = 32768;

/** @param {number} value */
const clamped = (value) => Math.min(1, Math.max(-1, value));

/**
 * Frames that `ms` milliseconds take, as the trace counts them.
 * @param {number} ms
 */
export function soundFrames(ms) {
  return Math.round((ms * kSoundSampleRate) / 1000);
}

/**
 * The tone's frequency for a point at screen height `height` (-1 the
 * bottom edge, 1 the top).
 * @param {number} height
 */
export function noteFrequency(height) {
  return kSoundLowHz * Math.pow(kSoundHighHz / kSoundLowHz, (clamped(height) + 1) / 2);
}

/**
 * The trace's interleaved samples as its left and right channels.
 * @param {Int16Array} samples
 * @returns {[Float32Array<ArrayBuffer>, Float32Array<ArrayBuffer>]}
 */
export function traceChannels(samples) {
  const frames = samples.length >> 1;
  const left = new Float32Array(frames);
  const right = new Float32Array(frames);
  for (let k = 0; k < frames; ++k) {
    left[k] = samples[2 * k] / kFullScale;
    right[k] = samples[2 * k + 1] / kFullScale;
  }
  return [left, right];
}

// A value as the trace stores it, then as a float.
/** @param {number} value */
const quantised = (value) => Math.round(32767 * clamped(value)) / kFullScale;

/**
 * One point's tone: pitch by its height, equal-power pan by its place left
 * to right (each clamped to [-1, 1]), faded in and out.
 * @param {number} height @param {number} pan
 * @returns {[Float32Array<ArrayBuffer>, Float32Array<ArrayBuffer>]}
 */
export function noteChannels(height, pan) {
  const n = soundFrames(kSoundNoteMs);
  const fade = soundFrames(kSoundFadeMs);
  const frequency = noteFrequency(height);
  const angle = ((clamped(pan) + 1) * Math.PI) / 4;
  const leftGain = Math.cos(angle);
  const rightGain = Math.sin(angle);
  const left = new Float32Array(n);
  const right = new Float32Array(n);
  for (let k = 0; k < n; ++k) {
    const edge = Math.min(k, n - 1 - k);
    const envelope = fade <= 0 || edge >= fade ? 1 : edge / fade;
    const value =
      kSoundAmplitude * envelope * Math.sin(2 * Math.PI * frequency * (k / kSoundSampleRate));
    left[k] = quantised(value * leftGain);
    right[k] = quantised(value * rightGain);
  }
  return [left, right];
}
