/*
 * Turns RGB pixels into one-byte palette indexes, building the palette as colours turn up. map
 * packs each pixel into one number and indexOf finds its index: a new colour takes the next free
 * entry, or the nearest one once the table is full. Entries are never changed once given out, so
 * an index means the same colour in every later frame.
 */
#include "outputs/frame_palette.h"

#include <limits>

namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xffu); }

long distance(std::uint32_t a, std::uint32_t b) {
  long sum = 0;
  for (int shift : {0, 8, 16}) {
    const long d = channel(a, shift) - channel(b, shift);
    sum += d * d;
  }
  return sum;
}

}  // namespace

FramePalette::FramePalette() {
  for (std::uint32_t& entry : entries_) entry = kOpaque;
}

std::uint8_t FramePalette::indexOf(std::uint32_t rgb) {
  const auto found = known_.find(rgb);
  if (found != known_.end()) return found->second;
  if (used_ < kSize) {
    const auto index = static_cast<std::uint8_t>(used_++);
    entries_[index] = kOpaque | rgb;
    known_.emplace(rgb, index);
    return index;
  }
  int nearest = 0;
  long best = std::numeric_limits<long>::max();
  // The strict comparison lets the lowest index win a tie.
  for (int i = 0; i < kSize; ++i) {
    const long d = distance(entries_[i], rgb);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  const auto index = static_cast<std::uint8_t>(nearest);
  // Remembered like an exact match, so the search runs once per colour.
  known_.emplace(rgb, index);
  return index;
}

void FramePalette::map(const FrameImage& image, std::uint8_t* indexes, int stride) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  for (int row = 0; row < image.height; ++row) {
    const int source = image.bottomUp ? image.height - 1 - row : row;
    const unsigned char* pixel = image.rgb + static_cast<std::size_t>(source) * rowBytes;
    std::uint8_t* out = indexes + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
    for (int x = 0; x < image.width; ++x, pixel += 3) {
      const std::uint32_t rgb = static_cast<std::uint32_t>(pixel[0]) << 16 |
                                static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[2];
      // Most pixels are the same as the one before (the background).
      if (rgb != lastRgb_ || used_ == 0) {
        // Before the first entry exists lastIndex_ means nothing, so the first pixel is looked up
        // even if it equals lastRgb_.
        lastRgb_ = rgb;
        lastIndex_ = indexOf(rgb);
      }
      out[x] = lastIndex_;
    }
  }
}
