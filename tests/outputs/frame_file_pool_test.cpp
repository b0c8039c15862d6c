#include "outputs/frame_file_pool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "directory_entries.h"
#include "outputs/png_file.h"
#include "x_session.h"

namespace {

constexpr int kWidth = 24;
constexpr int kHeight = 16;

// Frame `n`: white with a diagonal of its own colour, moved along by n, as
// the viewer's flat colours on white are (a palette PNG); `rgbRows` gives a
// frame of more than 256 colours (an RGB one).
std::vector<unsigned char> frameOf(int n, bool rgbRows = false) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3, 255);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      if (rgbRows) {
        p[0] = static_cast<unsigned char>(x * 10 + n);
        p[1] = static_cast<unsigned char>(y * 15);
        p[2] = static_cast<unsigned char>(x * y);
      } else if ((x + n) % kWidth == y) {
        p[0] = static_cast<unsigned char>(20 * n);
        p[1] = 0;
        p[2] = 0;
      }
    }
  }
  return rgb;
}

FrameImage imageOf(const std::vector<unsigned char>& rgb) {
  return {kWidth, kHeight, rgb.data(), true};
}

class FramePool : public testing::Test {
 protected:
  TempDir dir{"quadrivue-frame-pool"};
  std::string error;

  std::string at(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "/f-%03d.png", n);
    return dir.path() + name;
  }
};

// The bytes of writePngFile for every frame, whatever the options, though
// the pixels change once waitForPixels returns; each frame's turn comes once
// the frames before it are in place, before its own.
TEST_F(FramePool, WritesWhatWritePngFileWritesInFrameOrder) {
  PictureOptions transparent;
  transparent.transparent = true;
  PictureOptions cropped;
  cropped.crop = true;
  PictureOptions described;
  described.provenance = "collection c.txt; step 3";
  const std::vector<PictureOptions> options = {{}, transparent, cropped, described};
  constexpr int kFrames = 16;
  std::vector<int> turns;
  // One buffer read into frame after frame, as the read-back is.
  std::vector<unsigned char> pixels;
  FrameFilePool pool(FramePoolSize{3, 4});
  for (int n = 0; n < kFrames; ++n) {
    pool.waitForPixels();
    pixels = frameOf(n, n == 5);
    const auto turn = [this, n, &turns] {
      turns.push_back(n);
      for (int before = 0; before < n; ++before) {
        struct stat file;
        EXPECT_EQ(stat(at(before).c_str(), &file), 0) << "frame " << before << " at " << n;
      }
      EXPECT_EQ(access(at(n).c_str(), F_OK), -1) << n;
    };
    ASSERT_TRUE(pool.add(n, imageOf(pixels), at(n), options[n % options.size()], turn, error))
        << error;
  }
  pool.waitForPixels();
  pixels.assign(pixels.size(), 0);
  ASSERT_TRUE(pool.finish(error)) << error;
  EXPECT_EQ(pool.failedFrame(), -1);
  ASSERT_EQ(turns.size(), static_cast<std::size_t>(kFrames));
  for (int n = 0; n < kFrames; ++n) {
    EXPECT_EQ(turns[n], n);
    const std::string alone = dir.path() + "/alone.png";
    ASSERT_TRUE(writePngFile(alone, imageOf(frameOf(n, n == 5)), error, options[n % 4]));
    EXPECT_EQ(readFile(at(n)), readFile(alone)) << n;
  }
}

// A frame that cannot be written (its name a directory) ends the frames
// there: those before it are in place, none after it is made or replaced,
// and its turn was the last.
TEST_F(FramePool, AFrameThatFailsLeavesTheFramesBeforeItAndNothingAfter) {
  ASSERT_EQ(mkdir(at(6).c_str(), 0755), 0);
  ASSERT_TRUE(dir.write("f-008.png", "old"));
  std::vector<int> turns;
  std::vector<unsigned char> pixels;
  FrameFilePool pool(FramePoolSize{2, 4});
  bool refused = false;
  for (int n = 0; n < 12 && !refused; ++n) {
    pool.waitForPixels();
    pixels = frameOf(n);
    refused = !pool.add(
        n, imageOf(pixels), at(n), {}, [n, &turns] { turns.push_back(n); }, error);
  }
  if (!refused) {
    EXPECT_FALSE(pool.finish(error));
  }
  const std::string expected = "cannot write " + at(6) + ": it is a directory";
  EXPECT_EQ(error, expected);
  std::string again;
  EXPECT_FALSE(pool.finish(again));
  EXPECT_EQ(again, expected);
  EXPECT_EQ(pool.failedFrame(), 6);
  EXPECT_EQ(turns, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(directoryEntries(dir.path()),
            (std::vector<std::string>{"f-000.png", "f-001.png", "f-002.png", "f-003.png",
                                      "f-004.png", "f-005.png", "f-006.png", "f-008.png"}));
  EXPECT_EQ(readFile(at(8)), "old");
  // The frames dropped unread have let go of the pixels.
  pool.waitForPixels();
}

// Two workers; one for frames over 4 x 800 x 600, which it holds a byte a
// pixel of while it encodes, for a run of one frame, or on one core.
TEST(FramePoolSize, FitsTheJobAndTheMachine) {
  const std::size_t window = 800 * 600;
  struct Case {
    std::size_t pixels;
    int frames;
    unsigned cores;
    int workers;
  };
  for (const Case& c :
       {Case{window, 201, 15, 2}, Case{4 * window, 201, 15, 2}, Case{9 * window, 201, 15, 1},
        Case{window, 1, 15, 1}, Case{window, 201, 2, 1}, Case{window, 201, 0, 1}}) {
    const FramePoolSize size = framePoolSize(c.pixels, c.frames, c.cores);
    EXPECT_EQ(size.workers, c.workers)
        << c.pixels << " pixels, " << c.frames << " frames, " << c.cores << " cores";
    EXPECT_EQ(size.depth, c.workers + 1);
  }
}

}  // namespace
