// FramePalette: the colours of a video's frames, for a GIF that shows them
// exactly, or of one picture, for a palette PNG. The viewer draws a handful
// of flat colours on white, so every colour it draws gets an entry of its
// own, in the order first seen; a colour seen once keeps its index for the
// rest of the video. Only past 256 colours, which the viewer never draws, is
// a pixel given the nearest entry (and exact() is false).
//
// Entries are FFmpeg's palette words: 0xAARRGGBB, every one opaque.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "outputs/frame_image.h"

class FramePalette {
 public:
  static constexpr int kSize = 256;

  FramePalette();

  // The index of every pixel of `image`, top row first, `stride` bytes to a
  // row of `indexes`; new colours are added first.
  void map(const FrameImage& image, std::uint8_t* indexes, int stride);

  // kSize entries; those not yet used are opaque black.
  const std::uint32_t* entries() const { return entries_; }
  int used() const { return used_; }
  // Whether every colour seen has an entry of its own.
  bool exact() const { return known_.size() <= static_cast<std::size_t>(kSize); }

 private:
  std::uint8_t indexOf(std::uint32_t rgb);

  std::uint32_t entries_[kSize];
  int used_ = 0;
  std::uint32_t lastRgb_ = 0;
  std::uint8_t lastIndex_ = 0;
  std::unordered_map<std::uint32_t, std::uint8_t> known_;
};
