// The cage as sound: its strips one after another, each vertex a short tone
// whose pitch follows its height on the screen and whose pan follows its
// place left to right, a click between strips. Computed from the scene and
// the lens alone, sample for sample the same on every run and in every
// program (the renderer's --sound, the page's Listen).
//
// The mapping, for a vertex at screen place (x, y) (screen_lens.h; each
// clamped to [-1, 1]):
// - frequency lowHz * (highHz / lowHz) ^ ((y + 1) / 2): the bottom edge
//   lowHz, the top highHz, equal heights equal musical steps;
// - equal-power pan: with a = (x + 1) * pi / 4, left gain cos a, right sin a;
// - the tone amplitude * sin(2 pi f t), t from 0 at the tone's first sample,
//   faded in and out linearly over fadeMs at each end;
// - between two strips a click, a square wave of clickHz (+ then - for each
//   half period) falling linearly from amplitude to 0 over clickMs, on both
//   channels, then gapMs of silence;
// - a vertex outside the near and far planes is not sounded.
// Each length is a whole number of samples: round(ms * sampleRate / 1000).
// A sample is round(32767 * value), the value clamped to [-1, 1].
#pragma once

#include <cstdint>
#include <vector>

#include "scene/frame_scene.h"
#include "scene/screen_lens.h"

struct SoundMapping {
  int sampleRate = 44100;
  double lowHz = 220.0;
  double highHz = 880.0;
  double noteMs = 20.0;
  double fadeMs = 2.0;
  double clickMs = 10.0;
  double clickHz = 2000.0;
  double gapMs = 40.0;
  double amplitude = 0.5;
};

// One sounded vertex.
struct SoundNote {
  int strip = 0;        // counted from 0 among the meridian's blocks
  int firstFrame = 0;   // its first sample frame
  double height = 0.0;  // clamped screen y
  double pan = 0.0;     // clamped screen x
  double frequency = 0.0;
};

struct SoundTrace {
  int sampleRate = 44100;
  // Frames of two samples, left then right.
  std::vector<std::int16_t> samples;
  std::vector<SoundNote> notes;

  int frameCount() const { return static_cast<int>(samples.size() / 2); }
};

// Samples that `ms` milliseconds take.
int soundFrames(const SoundMapping& mapping, double ms);

double noteFrequency(const SoundMapping& mapping, double height);

SoundTrace soundTrace(const FrameScene& scene, const ScreenLens& lens, const SoundMapping& mapping);
