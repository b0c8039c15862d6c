#include "outputs/png_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "directory_entries.h"
#include "x_session.h"

namespace {

// A 5 x 3 picture whose every pixel differs, so a swapped row, a shifted
// column or a lost channel shows.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

std::vector<unsigned char> gradient() {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      rgb.push_back(static_cast<unsigned char>(40 * x));
      rgb.push_back(static_cast<unsigned char>(100 * y));
      rgb.push_back(static_cast<unsigned char>(255 - 10 * (x + kWidth * y)));
    }
  }
  return rgb;
}

FrameImage imageOf(const std::vector<unsigned char>& rgb, bool bottomUp) {
  FrameImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.rgb = rgb.data();
  image.bottomUp = bottomUp;
  return image;
}

class PngFile : public testing::Test {
 protected:
  TempDir dir{"quadrivue-png"};
  std::vector<unsigned char> pixels = gradient();
  std::string error;

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }
};

TEST_F(PngFile, HoldsThePixelsWithTheTopRowFirst) {
  ASSERT_TRUE(writePngFile(at("top.png"), imageOf(pixels, false), error)) << error;
  RgbImage read;
  std::string why;
  ASSERT_TRUE(readPng(at("top.png"), read, &why)) << why;
  EXPECT_EQ(read.width, kWidth);
  EXPECT_EQ(read.height, kHeight);
  EXPECT_EQ(read.rgb, pixels);
}

TEST_F(PngFile, TurnsRowsReadFromTheBottomUpright) {
  ASSERT_TRUE(writePngFile(at("gl.png"), imageOf(pixels, true), error)) << error;
  RgbImage read;
  ASSERT_TRUE(readPng(at("gl.png"), read));
  const std::size_t stride = kWidth * 3;
  for (int row = 0; row < kHeight; ++row) {
    const auto first = pixels.begin() + static_cast<long>((kHeight - 1 - row) * stride);
    EXPECT_EQ(std::vector<unsigned char>(read.rgb.begin() + static_cast<long>(row * stride),
                                         read.rgb.begin() + static_cast<long>((row + 1) * stride)),
              std::vector<unsigned char>(first, first + static_cast<long>(stride)))
        << "row " << row;
  }
}

TEST_F(PngFile, GetsTheUsualModeAndLeavesNoTemporaryFile) {
  const mode_t mask = umask(022);
  const bool ok = writePngFile(at("a.png"), imageOf(pixels, false), error);
  umask(mask);
  ASSERT_TRUE(ok) << error;
  struct stat status;
  ASSERT_EQ(stat(at("a.png").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"a.png"});
}

TEST_F(PngFile, ReplacesAnOlderFile) {
  ASSERT_TRUE(dir.write("a.png", "old"));
  ASSERT_TRUE(writePngFile(at("a.png"), imageOf(pixels, false), error));
  RgbImage read;
  EXPECT_TRUE(readPng(at("a.png"), read));
}

// A picture of `colours` colours, each pixel its own until they run out,
// on a 40 x 10 frame read from the bottom up as GL gives it.
struct ColourCase {
  int colours;
  int colourType;  // PNG's: 3 a palette, 2 RGB
};

class PngColours : public PngFile, public testing::WithParamInterface<ColourCase> {};

// Up to 256 colours the file is a palette image, past that RGB; either way
// the pixels read back are exactly those written.
TEST_P(PngColours, AreKeptExactlyInAPaletteWhenTheyFit) {
  constexpr int kFrameWidth = 40;
  constexpr int kFrameHeight = 10;
  std::vector<unsigned char> rgb;
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) {
    const int colour = i % GetParam().colours;
    rgb.insert(rgb.end(), {static_cast<unsigned char>(colour & 0xff),
                           static_cast<unsigned char>(colour >> 8), 7});
  }
  FrameImage image;
  image.width = kFrameWidth;
  image.height = kFrameHeight;
  image.rgb = rgb.data();
  image.bottomUp = true;
  ASSERT_TRUE(writePngFile(at("c.png"), image, error)) << error;
  const std::string file = readFile(at("c.png"));
  // The colour type is the tenth byte of IHDR's data, after the signature,
  // the chunk's length and name, width, height and bit depth.
  ASSERT_GT(file.size(), 25u);
  EXPECT_EQ(static_cast<int>(file[25]), GetParam().colourType);
  RgbImage read;
  ASSERT_TRUE(readPng(at("c.png"), read));
  const std::size_t stride = kFrameWidth * 3;
  for (int row = 0; row < kFrameHeight; ++row) {
    const auto source = rgb.begin() + static_cast<long>((kFrameHeight - 1 - row) * stride);
    EXPECT_TRUE(std::equal(source, source + static_cast<long>(stride),
                           read.rgb.begin() + static_cast<long>(row * stride)))
        << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PngColours,
                         testing::Values(ColourCase{1, 3}, ColourCase{256, 3}, ColourCase{257, 2},
                                         ColourCase{400, 2}),
                         [](const testing::TestParamInfo<ColourCase>& info) {
                           return std::to_string(info.param.colours) + "Colours";
                         });

struct Unwritable {
  std::string name;     // relative to the test's directory
  std::string message;  // '@' stands for the test's directory
};

class UnwritablePath : public PngFile, public testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritablePath, IsReportedAndLeavesNothing) {
  ASSERT_EQ(mkdir(at("sub").c_str(), 0755), 0);
  const std::string path = at(GetParam().name);
  std::string expected = GetParam().message;
  expected.replace(expected.find('@'), 1, dir.path());

  EXPECT_FALSE(checkOutputFile(path, error));
  EXPECT_EQ(error, expected);
  EXPECT_FALSE(writePngFile(path, imageOf(pixels, false), error));
  EXPECT_EQ(error, expected);
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"sub"});
  EXPECT_TRUE(directoryEntries(at("sub")).empty());
}

// A directory that cannot be written is named itself; a name the file
// system cannot hold is the target's fault.
const std::string kTooLong(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritablePath,
    testing::Values(Unwritable{"missing/a.png",
                               "cannot write in directory @/missing: No such file or directory"},
                    Unwritable{"sub", "cannot write @/sub: it is a directory"},
                    Unwritable{"sub/", "cannot write @/sub/: it is a directory"},
                    Unwritable{"sub/" + kTooLong,
                               "cannot write @/sub/" + kTooLong + ": File name too long"}));

// The link stays a link, the file it names is replaced whole, and the
// temporary file was made beside that file (a rename does not cross
// directories on other file systems).
TEST_F(PngFile, FollowsALinkToARegularFile) {
  ASSERT_EQ(mkdir(at("real").c_str(), 0755), 0);
  ASSERT_TRUE(dir.write("real/pic.png", "old"));
  ASSERT_EQ(symlink("real/pic.png", at("link.png").c_str()), 0);
  ASSERT_TRUE(writePngFile(at("link.png"), imageOf(pixels, false), error)) << error;
  char target[64] = "";
  ASSERT_GT(readlink(at("link.png").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "real/pic.png");
  RgbImage read;
  ASSERT_TRUE(readPng(at("real/pic.png"), read));
  EXPECT_EQ(read.rgb, pixels);
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"link.png", "real"}));
  EXPECT_EQ(directoryEntries(at("real")), std::vector<std::string>{"pic.png"});
}

TEST_F(PngFile, ChecksAWritablePlaceWithoutLeavingAnything) {
  EXPECT_TRUE(checkOutputFile(at("new.png"), error)) << error;
  EXPECT_TRUE(directoryEntries(dir.path()).empty());
}

// Runs in a child: writes with every file capped at `limit` bytes and exits
// with 0 when the write was refused, printing the reason.
[[noreturn]] void writeWithFileSizeLimit(const std::string& path, const FrameImage& image,
                                         rlim_t limit) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit cap{limit, limit};
  setrlimit(RLIMIT_FSIZE, &cap);
  std::string message;
  const bool written = writePngFile(path, image, message);
  std::fprintf(stderr, "%s\n", message.c_str());
  _exit(written ? 1 : 0);
}

// The disk fills up in the middle of the picture: the file already at the
// path stays as it was and no piece of the new one is left.
TEST_F(PngFile, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
  ASSERT_TRUE(dir.write("a.png", "the old picture"));
  std::vector<unsigned char> big(800 * 600 * 3);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7919 % 251);
  FrameImage image;
  image.width = 800;
  image.height = 600;
  image.rgb = big.data();

  const std::string path = at("a.png");
  // A child process, so the file-size limit stays out of the test runner.
  EXPECT_EXIT(writeWithFileSizeLimit(path, image, 4096), testing::ExitedWithCode(0),
              "cannot write .*/a.png: File too large");
  EXPECT_EQ(readFile(path), "the old picture");
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"a.png"});
}

}  // namespace
