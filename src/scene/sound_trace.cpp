/*
 * Renders the scene's meridian blocks as interleaved stereo samples. Each vertex is projected
 * through the lens, its clamped place becomes a note, and the note's tone is appended to the
 * trace, so time is simply the length of the sample list. Clicks with a following silence separate
 * the blocks.
 */
#include "scene/sound_trace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

double clamped(double value) { return std::clamp(value, -1.0, 1.0); }

std::int16_t sample(double value) {
  // Scaling by 32767 after the clamp keeps the result within -32767 to 32767, so the cast cannot
  // overflow.
  return static_cast<std::int16_t>(std::lround(32767.0 * clamped(value)));
}

// The fade's gain at frame k of n.
double envelope(int k, int n, int fade) {
  // Also keeps the division below from dividing by zero.
  if (fade <= 0) return 1.0;
  const int fromEnd = n - 1 - k;
  const int edge = std::min(k, fromEnd);
  // The gain is 0 on the first and last frames. With the defaults a tone is 882 frames and the
  // fade 88, so frame 44 has gain 0.5 and frame 88 has 1.
  return edge >= fade ? 1.0 : static_cast<double>(edge) / fade;
}

void addTone(SoundTrace& trace, const SoundMapping& m, const SoundNote& note) {
  const int n = soundFrames(m, m.noteMs);
  const int fade = soundFrames(m, m.fadeMs);
  // Maps pan -1 to 1 onto 0 to pi/2: centre gives both channels about 0.707, and -1 gives the left
  // channel alone.
  const double angle = (note.pan + 1.0) * kPi / 4.0;
  const double left = std::cos(angle);
  const double right = std::sin(angle);
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / m.sampleRate;
    const double value =
        m.amplitude * envelope(k, n, fade) * std::sin(2.0 * kPi * note.frequency * t);
    trace.samples.push_back(sample(value * left));
    trace.samples.push_back(sample(value * right));
  }
}

void addClick(SoundTrace& trace, const SoundMapping& m) {
  const int n = soundFrames(m, m.clickMs);
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / m.sampleRate;
    // The fraction of the current period, from 0 up to 1; its first half is the positive one.
    const double phase = t * m.clickHz - std::floor(t * m.clickHz);
    const double value = m.amplitude * (1.0 - static_cast<double>(k) / n) * (phase < 0.5 ? 1 : -1);
    trace.samples.push_back(sample(value));
    trace.samples.push_back(sample(value));
  }
  // Two zeros a frame, one for each channel: the default 40 ms is 1764 frames, so 3528 samples.
  trace.samples.insert(trace.samples.end(), 2 * static_cast<std::size_t>(soundFrames(m, m.gapMs)),
                       0);
}

}  // namespace

int soundFrames(const SoundMapping& mapping, double ms) {
  return static_cast<int>(std::lround(ms * mapping.sampleRate / 1000.0));
}

double noteFrequency(const SoundMapping& mapping, double height) {
  // Height 0 gives the geometric mean, 440 Hz for the default 220 and 880.
  return mapping.lowHz * std::pow(mapping.highHz / mapping.lowHz, (clamped(height) + 1.0) / 2.0);
}

SoundTrace soundTrace(const FrameScene& scene, const ScreenLens& lens,
                      const SoundMapping& mapping) {
  SoundTrace trace;
  trace.sampleRate = mapping.sampleRate;
  int strip = 0;
  for (const LineBlock& block : scene.blocks) {
    if (block.layer != SceneLayer::kMeridian) continue;
    if (strip > 0) addClick(trace, mapping);
    const SceneVertex* v = scene.blockVertices(block);
    for (int k = 0; k < block.vertexCount; ++k) {
      const ScreenPoint p = screenPoint(scene.camera, lens, v[k]);
      // A skipped vertex takes no time: the next tone follows directly.
      if (!p.inDepth) continue;
      SoundNote note;
      note.strip = strip;
      // Must be read before addTone appends the samples, or it would point to the note's end.
      note.firstFrame = trace.frameCount();
      note.height = clamped(p.y);
      note.pan = clamped(p.x);
      note.frequency = noteFrequency(mapping, note.height);
      trace.notes.push_back(note);
      addTone(trace, mapping, note);
    }
    // Counts blocks even when none of their vertices sounded, so the click before the next one is
    // still added.
    ++strip;
  }
  return trace;
}
