// The renderer against the real viewer in its window: the same events give
// the same console report and the same pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

// A stepped translation, so the global-step keys move the figure too.
constexpr const char* kCollection =
    "2 0 0 1\n"
    "3\n"
    "1 2 1 1 1 1\n"
    "3 30 1 0 0 0 0 0\n"
    "5 1 0 0 0 0.5\n";

constexpr const char* kStartLine = "           Start Draw           ";
constexpr const char* kRuleLine = "==============================";

std::string keysymOf(char key) {
  switch (key) {
    case '>':
      return "greater";
    case '<':
      return "less";
    case '.':
      return "period";
    case ',':
      return "comma";
    default:
      return std::string(1, key);
  }
}

int differingPixels(const RgbImage& a, const RgbImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    count += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
  }
  return count;
}

class RenderVsViewer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(XSession::missingTools(), "");
    ASSERT_TRUE(dir.write(kCollectionFileName, kCollection));
    ASSERT_TRUE(session.startServer()) << session.lastError();
    ASSERT_TRUE(session.launch(QUADRIVUE_BINARY, {}, dir.path(), dir.path() + "/viewer.txt"))
        << session.lastError();
    ASSERT_TRUE(session.waitForLine(kRuleLine, 1)) << session.lastError();
    ASSERT_TRUE(session.findWindow(kWindowTitle)) << session.lastError();
    ASSERT_TRUE(session.focusWindow()) << session.lastError();
    settleStart();
  }

  // The window system may ask the viewer to draw its first frame more than
  // once (on a busy machine the map and the expose arrive apart): wait
  // until it is quiet, and keep what it wrote up to then.
  void settleStart() {
    startOutput_ = session.output();
    for (int quiet = 0; quiet < 3;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const std::string now = session.output();
      quiet = now == startOutput_ ? quiet + 1 : 0;
      startOutput_ = now;
    }
    startFrames_ = session.countLine(kRuleLine);
  }

  bool waitForScriptFrames(int frames) {
    return session.waitForLine(kRuleLine, startFrames_ + frames);
  }

  // The viewer's report with the start frame once, as the renderer, which
  // draws what the events draw, writes it.
  std::string viewerReportWithOneStartFrame() {
    const std::string all = session.output();
    EXPECT_EQ(all.compare(0, startOutput_.size(), startOutput_), 0);
    const std::size_t first = startOutput_.find(kStartLine);
    const std::size_t firstEnd = startOutput_.find(kRuleLine, first) + std::strlen(kRuleLine) + 1;
    const std::string startFrame = startOutput_.substr(first, firstEnd - first);
    std::string repeated;
    for (int i = 0; i < startFrames_; ++i) repeated += startFrame;
    // Redraws of the start only, nothing else before the script.
    EXPECT_EQ(startOutput_.substr(first), repeated);
    return startOutput_.substr(0, firstEnd) + all.substr(startOutput_.size());
  }

  // The viewer's report and window after the `frames` frames of a script,
  // against the renderer's report and picture for `args` (given the same
  // collection file by its default name).
  void expectSameAsViewer(int frames, std::vector<std::string> args) {
    ASSERT_TRUE(waitForScriptFrames(frames)) << session.lastError();
    args.insert(args.end(), {"--out", "render.png"});
    const RenderRun render = runRenderer(args, dir.path());
    ASSERT_TRUE(render.ran);
    ASSERT_EQ(render.exitCode, 0) << render.err;
    EXPECT_EQ(render.out, viewerReportWithOneStartFrame());

    RgbImage rendered;
    std::string error;
    ASSERT_TRUE(readPng(dir.path() + "/render.png", rendered, &error)) << error;
    // The viewer writes the frame's last line before it swaps the buffers,
    // so on a busy machine its window can show the previous frame for a
    // moment after the line: look again until it matches or time is up.
    int differing = -1;
    for (int attempt = 0; attempt < 50 && differing != 0; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      RgbImage viewer;
      ASSERT_TRUE(session.screenshot(dir.path() + "/viewer.png")) << session.lastError();
      ASSERT_TRUE(readPng(dir.path() + "/viewer.png", viewer, &error)) << error;
      differing = differingPixels(rendered, viewer);
    }
    EXPECT_EQ(differing, 0);
  }

  TempDir dir{"quadrivue-render-vs-viewer"};
  XSession session;
  std::string startOutput_;
  int startFrames_ = 0;
};

TEST_F(RenderVsViewer, TheStartStateIsTheViewersWindowPixelForPixel) { expectSameAsViewer(0, {}); }

// Every kind of key: the projection vector, the global step both ways, the
// meridian index, the rays, the grid, the axes switch and one without an
// action, in both cases.
TEST_F(RenderVsViewer, AKeyScriptGivesTheViewersReportAndPicture) {
  const std::string script = ">>.rRqwEdfsAO,<lbxzccX";
  std::vector<std::string> keysyms;
  for (char key : script) keysyms.push_back(keysymOf(key));
  ASSERT_TRUE(session.keys(keysyms)) << session.lastError();
  expectSameAsViewer(static_cast<int>(script.size()), {"--keys", script});
}

// One pointer move with each button held, from the window's centre.
TEST_F(RenderVsViewer, DragsGiveTheViewersReportAndPicture) {
  ASSERT_TRUE(session.drag(1, {{400, 300}, {430, 280}})) << session.lastError();
  ASSERT_TRUE(waitForScriptFrames(1)) << session.lastError();
  ASSERT_TRUE(session.drag(2, {{400, 300}, {375, 310}})) << session.lastError();
  ASSERT_TRUE(waitForScriptFrames(2)) << session.lastError();
  ASSERT_TRUE(session.drag(3, {{400, 300}, {400, 290}})) << session.lastError();
  expectSameAsViewer(3, {"--orbit", "30,-20", "--pan", "-25,10", "--zoom", "10"});
}

}  // namespace
