#include "headless/render_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/console.h"
#include "app/viewer_globals.h"
#include "gl_recorder.h"
#include "render_events.h"

namespace {

// The globals as the viewer's start-up leaves them with an empty collection,
// and the console in a temporary file.
class RenderScript : public testing::Test {
 protected:
  void SetUp() override {
    viewState = ViewState();
    viewState.projectionVector.set(2.0f, 0.0f, 0.0f, 1.0f);
    viewState.globalStep = 0.0f;
    camera = OrbitCamera();
    camera.initialize();
    affineCollection = AffineCollection();
    console_ = std::tmpfile();
    setConsoleStream(console_);
    gl_recorder::clear();
  }

  void TearDown() override {
    setConsoleStream(nullptr);
    std::fclose(console_);
  }

  int framesReported() {
    std::fflush(console_);
    std::rewind(console_);
    int frames = 0;
    char line[256];
    while (std::fgets(line, sizeof line, console_) != nullptr) {
      frames += std::strcmp(line, "           Start Draw           \n") == 0 ? 1 : 0;
    }
    std::fseek(console_, 0, SEEK_END);
    return frames;
  }

  RenderOptions script(std::vector<RenderEvent> events) {
    RenderOptions options;
    options.events = std::move(events);
    return options;
  }

  std::FILE* console_ = nullptr;
};

void expectSamePoint(const Point3& actual, const Point3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

TEST_F(RenderScript, EveryKeyAndEveryDragIsOneFrameNumberedInOrder) {
  std::vector<int> frames;
  const RenderOptions options =
      script({keys("rR"), drag(RenderEventKind::kOrbit, 30, -20), keys(""), keys("z")});
  EXPECT_TRUE(playRenderScript(options, [&frames](int frame) {
    frames.push_back(frame);
    return true;
  }));
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(framesReported(), 4);
  // Two presses of 'r' from q = 1, each a float addition of 0.1f.
  EXPECT_EQ(viewState.projectionVector.q, (1.0f + 0.1f) + 0.1f);
}

TEST_F(RenderScript, StopsAtTheFirstFrameThatCannotBeKept) {
  int calls = 0;
  const RenderOptions options = script({keys("rrr"), keys("q")});
  EXPECT_FALSE(playRenderScript(options, [&calls](int frame) {
    ++calls;
    return frame < 2;
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(framesReported(), 2);
  EXPECT_EQ(viewState.projectionVector.x, 2.0f);
}

// A drag moves the pointer from the window's centre by (dx, dy); the viewer
// takes the previous position minus the current one, so the camera gets the
// opposite signs, and a pan only whole tens of pixels.
struct DragCase {
  RenderEvent event;
  void (*expected)(OrbitCamera&);
  int button;
};

class RenderDrag : public RenderScript, public testing::WithParamInterface<DragCase> {};

TEST_P(RenderDrag, MovesTheCameraAsTheViewersMotionEventDoes) {
  OrbitCamera expected;
  expected.initialize();
  GetParam().expected(expected);

  EXPECT_TRUE(playRenderScript(script({GetParam().event}), [](int) { return true; }));
  expectSamePoint(camera.eye, expected.eye);
  expectSamePoint(camera.target, expected.target);
  EXPECT_EQ(camera.yaw(), expected.yaw());
  EXPECT_EQ(camera.pitch(), expected.pitch());
  EXPECT_EQ(framesReported(), 1);
  // The release is recorded like a press, at the end of the drag.
  EXPECT_EQ(viewState.mouseButton, GetParam().button);
  EXPECT_EQ(viewState.lastMouseX, 400 + GetParam().event.dx);
  EXPECT_EQ(viewState.lastMouseY, 300 + GetParam().event.dy);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderDrag,
    testing::Values(
        DragCase{drag(RenderEventKind::kOrbit, 30, -20), [](OrbitCamera& c) { c.orbit(-30, 20); },
                 0},
        DragCase{drag(RenderEventKind::kPan, 25, -39), [](OrbitCamera& c) { c.pan(-2, -3, 0); }, 1},
        DragCase{drag(RenderEventKind::kPan, 9, -9), [](OrbitCamera&) {}, 1},
        // --zoom 10 is a drag 10 pixels up: 10 percent of the way to the target.
        DragCase{drag(RenderEventKind::kZoom, 0, -10), [](OrbitCamera& c) { c.zoom(10); }, 2},
        DragCase{drag(RenderEventKind::kZoom, 0, 40), [](OrbitCamera& c) { c.zoom(-40); }, 2}));

}  // namespace
