// The real quadrivue-render's pictures and videos at --scale N against its
// own pictures at 1x: the same picture made larger, with lines N times as
// wide, and the same console report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "directory_entries.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

// Every kind of line: the grid shown ('x'), the global step, the projection
// vector, and an orbit.
const std::vector<std::string> kScript = {"--keys", "x>>r", "--orbit", "30,0"};
// The start and one frame for each key and the drag.
constexpr int kScriptFrames = 6;

bool isInk(const RgbImage::Pixel& p) { return p.r != 255 || p.g != 255 || p.b != 255; }

int darkness(const RgbImage::Pixel& p) { return 3 * 255 - p.r - p.g - p.b; }

// Each `scale` x `scale` block of `large` as its darkest pixel.
RgbImage reduced(const RgbImage& large, int scale) {
  RgbImage small;
  small.width = large.width / scale;
  small.height = large.height / scale;
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      RgbImage::Pixel darkest = large.at(x * scale, y * scale);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const RgbImage::Pixel p = large.at(x * scale + dx, y * scale + dy);
          if (darkness(p) > darkness(darkest)) darkest = p;
        }
      }
      small.rgb.insert(small.rgb.end(), {darkest.r, darkest.g, darkest.b});
    }
  }
  return small;
}

// The ink pixels of `a` that have no ink of `b` within one pixel.
long strayInk(const RgbImage& a, const RgbImage& b) {
  long stray = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (isInk(a.at(x, y)) && !b.anyWithinOnePixel(x, y, isInk)) ++stray;
    }
  }
  return stray;
}

long inkPixels(const RgbImage& image) {
  long count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) count += isInk(image.at(x, y)) ? 1 : 0;
  }
  return count;
}

// `large`, drawn at `scale`, against `small`, drawn at 1x: its size, its ink
// reduced to 1x where the 1x ink is and the other way round, and its ink's
// area: scale squared times as large, as it is only when every line is scale
// times as wide (lines of the 1x width would give about scale times).
void expectTheSamePictureLarger(const RgbImage& large, const RgbImage& small, int scale,
                                const std::string& what) {
  ASSERT_EQ(large.width, 800 * scale) << what;
  ASSERT_EQ(large.height, 600 * scale) << what;
  ASSERT_EQ(small.width, 800) << what;
  const RgbImage reduction = reduced(large, scale);
  EXPECT_EQ(strayInk(reduction, small), 0) << what << ": ink where the 1x picture has none";
  EXPECT_EQ(strayInk(small, reduction), 0) << what << ": the 1x picture's ink missing";
  const double area = static_cast<double>(inkPixels(large)) /
                      (static_cast<double>(scale * scale) * static_cast<double>(inkPixels(small)));
  EXPECT_GT(area, 0.85) << what << ": lines thinner than " << scale << " times";
  EXPECT_LT(area, 1.15) << what << ": lines wider than " << scale << " times";
}

class RenderScale : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.write("c.txt", readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt")));
  }

  RenderRun render(std::vector<std::string> args) {
    args.insert(args.begin(), kScript.begin(), kScript.end());
    args.insert(args.begin(), "c.txt");
    RenderRun r = runRenderer(args, dir.path());
    EXPECT_TRUE(r.ran) << "the renderer did not run to its end";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r;
  }

  RgbImage png(const std::string& name) const {
    RgbImage image;
    EXPECT_TRUE(readPng(at(name), image)) << name;
    return image;
  }

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }

  TempDir dir{"quadrivue-render-scale"};
};

class ScaledPng : public RenderScale, public testing::WithParamInterface<int> {};

TEST_P(ScaledPng, IsThePictureMadeLargerWithTheSameReport) {
  const int scale = GetParam();
  const RenderRun one = render({"--out", "one.png"});
  const RenderRun large = render({"--out", "large.png", "--scale", std::to_string(scale)});
  EXPECT_EQ(large.out, one.out);
  expectTheSamePictureLarger(png("large.png"), png("one.png"), scale,
                             "--scale " + std::to_string(scale));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledPng, testing::Values(2, 3, 4));

// A GIF holds the frames' pixels exactly, so each of its frames is held
// against the numbered 1x PNG of the same frame; the scaled PNG frames of
// the same run are the video's own.
TEST_F(RenderScale, EveryFrameOfAScaledVideoIsThe1xFrameMadeLarger) {
  const RenderRun one = render({"--frames", "--out", "one.png"});
  const RenderRun large =
      render({"--scale", "2", "--video", "v.gif", "--frames", "--out", "large.png"});
  EXPECT_EQ(large.out, one.out);
  ASSERT_EQ(mkdir(at("decoded").c_str(), 0755), 0);
  const ProgramRun decode =
      runToEnd("ffmpeg", {"-v", "error", "-i", "v.gif", "-pix_fmt", "rgb24", "decoded/%03d.png"},
               dir.path(), 0, 60.0);
  ASSERT_TRUE(decode.ended && WIFEXITED(decode.status) && WEXITSTATUS(decode.status) == 0)
      << decode.err;
  const std::vector<std::string> frames = directoryEntries(at("decoded"));
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kScriptFrames));
  for (int i = 0; i < kScriptFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "-%03d.png", i);
    const RgbImage frame = png("decoded/" + frames[i]);
    EXPECT_EQ(frame.rgb, png(std::string("large") + name).rgb) << name;
    expectTheSamePictureLarger(frame, png(std::string("one") + name), 2,
                               std::string("video frame ") + name);
  }
}

// An MP4 at --scale 3 is 2400 x 1800, every frame in it.
TEST_F(RenderScale, AScaledMp4HasTheScaledSize) {
  render({"--scale", "3", "--video", "v.mp4"});
  const ProgramRun probe =
      runToEnd("ffprobe",
               {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                "stream=width,height,nb_read_frames", "-of", "default=noprint_wrappers=1", "v.mp4"},
               dir.path(), 0, 60.0);
  EXPECT_EQ(probe.out,
            "width=2400\nheight=1800\nnb_read_frames=" + std::to_string(kScriptFrames) + "\n")
      << probe.err;
}

// A long MP4 at --scale 4 in 2 GB of address space: the threads of Mesa and
// the encoder, each with its own allocator arena and frames, once took 4-6 GB
// of it on 15 cores.
TEST_F(RenderScale, AScale4Mp4FitsIn2GbOfAddressSpace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory takes terabytes of address space";
#endif
  RunSettings settings;
  settings.addressSpaceLimit = 2L << 30;
  const RenderRun r =
      runRenderer({"c.txt", "--keys", std::string(30, '>'), "--scale", "4", "--video", "v.mp4"},
                  dir.path(), settings);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const ProgramRun probe =
      runToEnd("ffprobe",
               {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                "stream=width,height,nb_read_frames", "-of", "default=noprint_wrappers=1", "v.mp4"},
               dir.path(), 0, 60.0);
  EXPECT_EQ(probe.out, "width=3200\nheight=2400\nnb_read_frames=31\n") << probe.err;
}

// Vector drawings are the same at every scale, apart from the time that
// gl2ps writes into them.
TEST_F(RenderScale, LeavesVectorDrawingsAsTheyAre) {
  render({"--svg", "one.svg", "--eps", "one.eps"});
  render({"--scale", "4", "--svg", "large.svg", "--eps", "large.eps", "--out", "large.png"});
  for (const char* format : {"svg", "eps"}) {
    const std::string oneText = readFile(at(std::string("one.") + format));
    ASSERT_GT(oneText.size(), 10000u) << format;
    const std::vector<std::string> one = linesOf(oneText);
    const std::vector<std::string> large = linesOf(readFile(at(std::string("large.") + format)));
    ASSERT_EQ(one.size(), large.size()) << format;
    for (std::size_t i = 0; i < one.size(); ++i) {
      if (one[i].find("CreationDate") != std::string::npos) continue;
      EXPECT_EQ(one[i], large[i]) << format;
    }
  }
  EXPECT_EQ(png("large.png").width, 3200);
}

}  // namespace
