// The pure parts of the figure without the screen: where the walk's keys
// and the strip list's keys go, the description's lines, and the sound's
// samples (the trace's channels and the walk's tone), held against the
// mapping's own numbers.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { pageModule } from '../lib/site.js';

/** @type {typeof import('../../../src/web/page/walk_mode.js')} */
const { walkStep, stayedWords } = await pageModule('walk_mode.js');
/** @type {typeof import('../../../src/web/page/describe_panel.js')} */
const { listIndexOfKey, descriptionLines } = await pageModule('describe_panel.js');
/** @type {typeof import('../../../src/web/page/sound_samples.js')} */
const { kFullScale, noteChannels, noteFrequency, soundFrames, traceChannels } =
  await pageModule('sound_samples.js');
/** @type {typeof import('../../../build-web/page/shared_facts.js')} */
const { kSoundAmplitude } = await pageModule('shared_facts.js');

describe('the walk', () => {
  // Three strips of 5, 2 and 4 points.
  const lengths = [5, 2, 4];
  const lengthOf = (/** @type {number} */ strip) => lengths[strip] ?? 0;
  /** @type {[string, [number, number], string, [number, number] | null, string][]} */
  const STEPS = [
    ['along a strip', [0, 1], 'ArrowRight', [0, 2], ''],
    ['back along it', [0, 1], 'ArrowLeft', [0, 0], ''],
    ['not before its start', [0, 0], 'ArrowLeft', [0, 0], "The strip's start. "],
    ['not past its end', [2, 3], 'ArrowRight', [2, 3], "The strip's end. "],
    ['to the next strip, at the same point', [0, 1], 'ArrowDown', [1, 1], ''],
    ['to a shorter strip, at its last point', [0, 4], 'ArrowDown', [1, 1], ''],
    ['to the strip before', [2, 3], 'ArrowUp', [1, 1], ''],
    ['not before the first strip', [0, 3], 'ArrowUp', [0, 3], 'The first strip. '],
    ['not past the last strip', [2, 0], 'ArrowDown', [2, 0], 'The last strip. '],
    ["to a strip's start", [2, 3], 'Home', [2, 0], ''],
    ["to a strip's end", [0, 1], 'End', [0, 4], ''],
    ['no step for another key', [0, 1], 'q', null, ''],
  ];
  for (const [name, [strip, point], key, to, said] of STEPS) {
    test(name, () => {
      const from = { strip, point };
      const step = walkStep(from, key, lengths.length, lengthOf);
      assert.deepEqual(step, to === null ? null : { strip: to[0], point: to[1] });
      if (step !== null) assert.equal(stayedWords(from, step, key), said);
    });
  }
});

describe('the strip list', () => {
  /** @type {[number, string, number, number | null][]} */
  const KEYS = [
    [3, 'ArrowDown', 24, 4],
    [23, 'ArrowDown', 24, 23],
    [3, 'ArrowUp', 24, 2],
    [0, 'ArrowUp', 24, 0],
    [7, 'Home', 24, 0],
    [7, 'End', 24, 23],
    [0, 'ArrowRight', 24, null],
    [0, 'ArrowDown', 0, null],
  ];
  for (const [at, key, count, to] of KEYS) {
    test(`${key} from ${at} of ${count}`, () => assert.equal(listIndexOfKey(at, key, count), to));
  }

  test("the description's lines, without their newlines", () => {
    assert.deepEqual(descriptionLines('No cage is drawn.\nGuides: none.\n'), [
      'No cage is drawn.',
      'Guides: none.',
    ]);
    assert.deepEqual(descriptionLines(''), []);
  });
});

describe('the sound', () => {
  test("the trace's samples are its channels' floats, exactly and back", () => {
    const samples = Int16Array.from([-32768, 32767, 0, -1, 16384, -16384]);
    const [left, right] = traceChannels(samples);
    assert.deepEqual(Array.from(left), [-1, 0, 0.5]);
    assert.deepEqual(Array.from(right), [32767 / 32768, -1 / 32768, -0.5]);
    const back = [];
    for (let k = 0; k < left.length; ++k) back.push(left[k] * kFullScale, right[k] * kFullScale);
    assert.deepEqual(back, Array.from(samples));
  });

  test('the frequency doubles for each half of the screen: 220, 440 and 880 Hz', () => {
    assert.equal(noteFrequency(-1), 220);
    assert.equal(noteFrequency(0), 440);
    assert.equal(noteFrequency(1), 880);
    // Beyond an edge, the edge's.
    assert.equal(noteFrequency(-3), 220);
    assert.equal(noteFrequency(2.5), 880);
  });

  // Sign changes from - to + over the tone's middle, where no fade is.
  /** @param {Float32Array} channel */
  function risingCrossings(channel) {
    let crossings = 0;
    for (let k = 89; k < channel.length - 88; ++k) {
      if (channel[k - 1] < 0 && channel[k] >= 0) ++crossings;
    }
    return crossings;
  }

  // The periods of `hz` that end within the middle: a sine from 0 rises
  // through 0 at each whole period.
  /** @param {number} hz */
  function wholePeriodsInTheMiddle(hz) {
    let periods = 0;
    for (let k = 1; (k * 44100) / hz < 882 - 88; ++k) if ((k * 44100) / hz > 88) ++periods;
    return periods;
  }

  /** @type {[number, number, number][]} height, pan, the tone's frequency */
  const TONES = [
    [-1, -1, 220],
    [0, 0, 440],
    [1, 1, 880],
  ];
  for (const [height, pan, hz] of TONES) {
    test(`the tone at height ${height}, pan ${pan}`, () => {
      const [left, right] = noteChannels(height, pan);
      assert.equal(left.length, soundFrames(20));
      assert.equal(left.length, 882);
      const louder = pan < 0 ? left : right;
      assert.equal(risingCrossings(louder), wholePeriodsInTheMiddle(hz));
      // Faded in and out: silent at both ends.
      assert.equal(louder[0], 0);
      assert.equal(Math.abs(louder.at(-1) ?? 1), 0);
      assert.ok(Math.abs(louder[88 + 5]) > 0);
      // Every value is a 16-bit sample's.
      for (const value of [...left, ...right]) assert.ok(Number.isInteger(value * kFullScale));
      // Equal power: the two gains' squares sum to one at every pan.
      let peakLeft = 0;
      let peakRight = 0;
      for (let k = 0; k < left.length; ++k) {
        peakLeft = Math.max(peakLeft, Math.abs(left[k]));
        peakRight = Math.max(peakRight, Math.abs(right[k]));
      }
      const power = peakLeft ** 2 + peakRight ** 2;
      assert.ok(Math.abs(power - kSoundAmplitude ** 2) < 2e-3, `power ${power}`);
    });
  }

  test('a tone in the middle is as loud on both sides', () => {
    const [left, right] = noteChannels(0.3, 0);
    assert.deepEqual(Array.from(left), Array.from(right));
  });
});
