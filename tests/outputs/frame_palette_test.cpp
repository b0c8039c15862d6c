#include "outputs/frame_palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A frame of 3 x 2 pixels, rows as given (top first unless bottomUp).
struct SmallFrame {
  std::vector<unsigned char> rgb;
  bool bottomUp = false;

  FrameImage image() const {
    FrameImage frame;
    frame.width = 3;
    frame.height = 2;
    frame.rgb = rgb.data();
    frame.bottomUp = bottomUp;
    return frame;
  }
};

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kBlack = 0xff000000u;
constexpr std::uint32_t kRed = 0xffff0000u;
constexpr std::uint32_t kGrid = 0xff1a1a1au;  // the grid's 0.1 grey

std::vector<std::uint8_t> mapped(FramePalette& palette, const SmallFrame& frame, int stride = 3) {
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(stride) * 2, 0xee);
  palette.map(frame.image(), indexes.data(), stride);
  return indexes;
}

TEST(FramePalette, GivesEveryColourItsOwnEntryInTheOrderSeen) {
  FramePalette palette;
  const SmallFrame frame{{255, 255, 255, 0, 0, 0, 255, 255, 255,  //
                          255, 0, 0, 0, 0, 0, 26, 26, 26}};
  EXPECT_EQ(mapped(palette, frame), (std::vector<std::uint8_t>{0, 1, 0, 2, 1, 3}));
  ASSERT_EQ(palette.used(), 4);
  EXPECT_EQ(palette.entries()[0], kWhite);
  EXPECT_EQ(palette.entries()[1], kBlack);
  EXPECT_EQ(palette.entries()[2], kRed);
  EXPECT_EQ(palette.entries()[3], kGrid);
  // Unused entries are opaque too: none can be taken for transparency.
  EXPECT_EQ(palette.entries()[255], kBlack);
}

// A later frame keeps the indexes of the colours seen before, and new ones
// follow; GL's bottom-up rows come out top first, and are seen in that order.
TEST(FramePalette, KeepsIndexesAcrossFramesAndTurnsBottomUpRows) {
  FramePalette palette;
  mapped(palette, SmallFrame{{0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  SmallFrame later{{0, 0, 255, 0, 0, 255, 0, 0, 255,  // the bottom row, read first
                    255, 255, 255, 0, 0, 0, 255, 0, 255}};
  later.bottomUp = true;
  // Rows four bytes apart: the stride is the caller's.
  EXPECT_EQ(mapped(palette, later, 4), (std::vector<std::uint8_t>{1, 0, 2, 0xee, 3, 3, 3, 0xee}));
  EXPECT_EQ(palette.entries()[2], 0xffff00ffu);
  EXPECT_EQ(palette.entries()[3], 0xff0000ffu);
}

// Past 256 colours a pixel gets the nearest entry; the palette stays full.
TEST(FramePalette, PastItsSizeGivesTheNearestEntry) {
  FramePalette palette;
  for (int shade = 0; shade < 256; ++shade) {
    const auto v = static_cast<unsigned char>(shade);
    mapped(palette, SmallFrame{{v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0, v, 0, 0}});
  }
  ASSERT_EQ(palette.used(), 256);
  const std::vector<std::uint8_t> indexes =
      mapped(palette, SmallFrame{{250, 3, 0, 250, 3, 0, 5, 0, 1, 5, 0, 1, 128, 0, 0, 128, 0, 0}});
  EXPECT_EQ(indexes, (std::vector<std::uint8_t>{250, 250, 5, 5, 128, 128}));
  EXPECT_EQ(palette.used(), 256);
}

}  // namespace
