// The cage's sound from a hand-made scene: the tones' layout in samples,
// their frequencies and pans at the mapping's named points, the fades, the
// click between strips and the vertices left silent.
#include "scene/sound_trace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A square lens of 90 degrees looking down -z from (0, 0, 10): a point of
// z = 0 is at (x / 10, y / 10) on the screen.
constexpr ScreenLens kSquareLens{90.0, 1.0, 0.5, 100.0};

// The mapping's lengths in samples at 44.1 kHz.
constexpr int kNote = 882;
constexpr int kFade = 88;
constexpr int kClick = 441;
constexpr int kGap = 1764;

FrameScene twoStrips() {
  FrameScene scene;
  scene.camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
  // Axes and the like are not sounded.
  scene.beginBlock(SceneLayer::kAxes, LinePrimitive::kLines);
  scene.addVertex(0, 0, 0);
  scene.addVertex(1, 0, 0);
  scene.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
  scene.addVertex(0, 0, 0);      // the middle: 440 Hz, centred
  scene.addVertex(-10, -10, 0);  // the bottom left corner: 220 Hz, left
  scene.addVertex(0, 0, 20);     // behind the eye: silent
  scene.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
  scene.addVertex(30, 30, 0);  // beyond the top right: clamped to 880 Hz, right
  return scene;
}

TEST(SoundTraceTest, LaysTheTonesOutStripByStrip) {
  const SoundTrace trace = soundTrace(twoStrips(), kSquareLens, SoundMapping{});
  ASSERT_EQ(trace.notes.size(), 3u);
  EXPECT_EQ(trace.sampleRate, 44100);
  EXPECT_EQ(trace.notes[0].firstFrame, 0);
  EXPECT_EQ(trace.notes[1].firstFrame, kNote);
  EXPECT_EQ(trace.notes[2].firstFrame, 2 * kNote + kClick + kGap);
  EXPECT_EQ(trace.frameCount(), 3 * kNote + kClick + kGap);
  EXPECT_EQ(trace.notes[0].strip, 0);
  EXPECT_EQ(trace.notes[2].strip, 1);
}

TEST(SoundTraceTest, PitchFollowsTheHeightAndPanThePlace) {
  const SoundTrace trace = soundTrace(twoStrips(), kSquareLens, SoundMapping{});
  // 220 * 4 ^ ((y + 1) / 2), exactly where the power is whole or a half.
  EXPECT_EQ(trace.notes[0].frequency, 440.0);
  EXPECT_EQ(trace.notes[1].frequency, 220.0);
  EXPECT_EQ(trace.notes[2].frequency, 880.0);
  EXPECT_EQ(trace.notes[1].height, -1.0);
  EXPECT_EQ(trace.notes[2].pan, 1.0);
  EXPECT_DOUBLE_EQ(noteFrequency(SoundMapping{}, 0.5), 220.0 * std::pow(2.0, 1.5));
}

TEST(SoundTraceTest, SamplesAreTheFadedTonesPannedWithEqualPower) {
  const SoundTrace trace = soundTrace(twoStrips(), kSquareLens, SoundMapping{});
  const auto left = [&](int frame) { return trace.samples[2 * frame]; };
  const auto right = [&](int frame) { return trace.samples[2 * frame + 1]; };
  // The centred tone: each side cos(pi / 4) of 0.5, full once faded in.
  const int k = kFade + 7;
  const double t = static_cast<double>(k) / 44100.0;
  const double value =
      0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * t) * std::cos(0.785398163397448);
  EXPECT_EQ(left(k), static_cast<std::int16_t>(std::lround(32767.0 * value)));
  EXPECT_EQ(right(k), left(k));
  // Each tone starts and ends in silence.
  EXPECT_EQ(left(0), 0);
  EXPECT_EQ(left(kNote - 1), 0);
  // The bottom left tone only on the left.
  for (int f = kNote; f < 2 * kNote; ++f) EXPECT_EQ(right(f), 0) << f;
  // The click: half of full scale at once, on both sides, then silence.
  EXPECT_EQ(left(2 * kNote), 16384);
  EXPECT_EQ(right(2 * kNote), 16384);
  // Its square wave of 2 kHz turns negative after 11.025 samples, falling
  // away linearly.
  EXPECT_GT(left(2 * kNote + 11), 0);
  EXPECT_EQ(left(2 * kNote + 12), -std::lround(32767.0 * 0.5 * (1.0 - 12.0 / kClick)));
  for (int f = 2 * kNote + kClick; f < 2 * kNote + kClick + kGap; ++f) {
    EXPECT_EQ(left(f), 0) << f;
  }
}

TEST(SoundTraceTest, NoCageIsSilence) {
  FrameScene scene;
  EXPECT_EQ(soundTrace(scene, kSquareLens, SoundMapping{}).frameCount(), 0);
}

}  // namespace
