// The input callbacks on the real globals: every key of the table in both
// cases, the drags of each button, and how many frames each event draws.
#include <GL/glut.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/input.h"
#include "app_fixture.h"

namespace {

// Both are whole lines without their newline, as the capture stores them. The spaces count,
// because lines are matched exactly.
constexpr const char* kStartLine = "           Start Draw           ";
constexpr const char* kRuleLine = "==============================";

// Everything an event may change.
struct Snapshot {
  Point4 v;
  int meridianIndex;
  float globalStep;
  int showMeridians;
  int showRays;
  int showAxes;
  int showGrid;
  Point3 eye;
  Point3 target;
  float yaw;
  float pitch;
};

Snapshot take() {
  // The values are matched to the members by position, so this list must keep the order of
  // Snapshot's fields.
  return {viewState.projectionVector,
          viewState.meridianIndex,
          viewState.globalStep,
          viewState.showMeridians,
          viewState.showRays,
          camera.showAxes,
          camera.showGrid,
          camera.eye,
          camera.target,
          camera.yaw(),
          camera.pitch()};
}

// Floats are compared exactly, so a field that an event should leave alone may not drift by even a
// bit. The pointer position is not part of a snapshot; tests that care about it check it
// themselves.
void expectSame(const Snapshot& actual, const Snapshot& expected) {
  EXPECT_EQ(actual.v.x, expected.v.x);
  EXPECT_EQ(actual.v.y, expected.v.y);
  EXPECT_EQ(actual.v.z, expected.v.z);
  EXPECT_EQ(actual.v.q, expected.v.q);
  EXPECT_EQ(actual.meridianIndex, expected.meridianIndex);
  EXPECT_EQ(actual.globalStep, expected.globalStep);
  EXPECT_EQ(actual.showMeridians, expected.showMeridians);
  EXPECT_EQ(actual.showRays, expected.showRays);
  EXPECT_EQ(actual.showAxes, expected.showAxes);
  EXPECT_EQ(actual.showGrid, expected.showGrid);
  EXPECT_EQ(actual.eye.x, expected.eye.x);
  EXPECT_EQ(actual.eye.y, expected.eye.y);
  EXPECT_EQ(actual.eye.z, expected.eye.z);
  EXPECT_EQ(actual.target.x, expected.target.x);
  EXPECT_EQ(actual.target.y, expected.target.y);
  EXPECT_EQ(actual.target.z, expected.target.z);
  EXPECT_EQ(actual.yaw, expected.yaw);
  EXPECT_EQ(actual.pitch, expected.pitch);
}

class InputTest : public AppTest {
 protected:
  // Counts frames since the last clear in three ways: by buffer swaps, by opening lines and by
  // closing lines. A frame begun but not finished, or drawn without its report, makes the counts
  // disagree.
  void expectFrames(int frames) {
    EXPECT_EQ(swapCount(), static_cast<std::size_t>(frames));
    EXPECT_EQ(console_.count(kStartLine), frames);
    EXPECT_EQ(console_.count(kRuleLine), frames);
  }
};

// From the start state (2, 0, 0, 1), index 1, step 0: each key's effect.
// The projection steps are float additions of 0.1f (0.100000001).
struct KeyCase {
  unsigned char lower;
  unsigned char upper;
  // Changes the expected snapshot, not the globals, so the table states the result independently
  // of onKey.
  void (*effect)(Snapshot&);
};

// One step from the start values rounds to the same float as the literal: 1 - 0.1f gives
// 0.899999976, which is also what 0.9f stands for. That is why exact comparison works here.
const KeyCase kKeyTable[] = {
    {'q', 'Q', [](Snapshot& s) { s.v.x = 2.1f; }},
    {'a', 'A', [](Snapshot& s) { s.v.x = 1.9f; }},
    {'w', 'W', [](Snapshot& s) { s.v.y = 0.1f; }},
    {'s', 'S', [](Snapshot& s) { s.v.y = -0.1f; }},
    {'e', 'E', [](Snapshot& s) { s.v.z = 0.1f; }},
    {'d', 'D', [](Snapshot& s) { s.v.z = -0.1f; }},
    {'r', 'R', [](Snapshot& s) { s.v.q = 1.1f; }},
    {'f', 'F', [](Snapshot& s) { s.v.q = 0.9f; }},
    {'o', 'O', [](Snapshot& s) { s.meridianIndex = 2; }},
    {'l', 'L', [](Snapshot& s) { s.meridianIndex = 0; }},
    {'.', '>', [](Snapshot& s) { s.globalStep = 1.0f; }},
    {',', '<', [](Snapshot& s) { s.globalStep = -1.0f; }},
    {'v', 'V', [](Snapshot& s) { s.showMeridians = 0; }},
    {'b', 'B', [](Snapshot& s) { s.showRays = 1; }},
    {'c', 'C', [](Snapshot& s) { s.showAxes = 0; }},
    {'x', 'X', [](Snapshot& s) { s.showGrid = 1; }},
    // Keys without an action still draw their frame.
    {'z', 'Z', [](Snapshot&) {}},
    {27, 27, [](Snapshot&) {}},  // Escape
    {' ', '\r', [](Snapshot&) {}},
    {'p', 'P', [](Snapshot&) {}},
    {'1', '+', [](Snapshot&) {}},
};

class KeyTest : public InputTest, public ::testing::WithParamInterface<KeyCase> {
 protected:
  void SetUp() override { InputTest::SetUp(); }
};

TEST_P(KeyTest, BothCasesHaveTheEffectAndDrawOneFrame) {
  const KeyCase& c = GetParam();
  for (unsigned char key : {c.lower, c.upper}) {
    SCOPED_TRACE(std::string("key code ") + std::to_string(key));
    const Snapshot start = take();
    Snapshot expected = start;
    c.effect(expected);
    // Cleared on each pass so that the frame count covers this one key press.
    gl_recorder::clear();
    console_.clear();

    // The pointer position is arbitrary; nothing in the snapshot may depend on it.
    onKey(key, 17, 23);

    expectSame(take(), expected);
    expectFrames(1);
    // Back to the start for the other case.
    viewState.projectionVector = start.v;
    // The eye, the target and the angles are not put back, since no effect in the table touches
    // them.
    viewState.meridianIndex = start.meridianIndex;
    viewState.globalStep = start.globalStep;
    viewState.showMeridians = start.showMeridians;
    viewState.showRays = start.showRays;
    camera.showAxes = start.showAxes;
    camera.showGrid = start.showGrid;
  }
}

std::string keyName(const ::testing::TestParamInfo<KeyCase>& info) {
  const unsigned char k = info.param.lower;
  // GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
  // So '.' becomes "code46" and Escape "code27".
  if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9')) return std::string(1, static_cast<char>(k));
  return "code" + std::to_string(k);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, KeyTest, ::testing::ValuesIn(kKeyTable), keyName);

TEST_F(InputTest, AKeyWithoutActionWritesTheWholeFrameReport) {
  onKey('z', 0, 0);
  EXPECT_EQ(console_.text(), kStartFrameReport);
}

// 0.1f is not exactly a tenth and the steps round, so counting down from 1 passes zero without
// landing on it.
TEST_F(InputTest, TenPressesOfFFromOneMissZero) {
  for (int i = 0; i < 10; ++i) onKey('f', 0, 0);
  // Ten float subtractions of 0.1f from 1 leave -2^-24 - 2^-26, not 0.
  EXPECT_EQ(viewState.projectionVector.q, -7.4505806e-08f);
  expectFrames(10);
}

TEST_F(InputTest, OnePressOfFFromPointOneGivesExactlyZero) {
  // Subtracting 0.1f from the very same float leaves exactly 0, which ten presses from 1 do not
  // reach.
  viewState.projectionVector.q = 0.1f;
  onKey('F', 0, 0);
  EXPECT_EQ(viewState.projectionVector.q, 0.0f);
}

// q = 0 leaves the projection undefined: nothing that is not finite reaches
// GL, the report still comes, and 'r' brings the figure back.
TEST_F(InputTest, ZeroQDrawsNoGarbageAndRBringsTheFigureBack) {
  viewState.projectionVector.q = 0.1f;
  onKey('f', 0, 0);
  expectFrames(1);
  for (std::size_t i = 0; i < gl_recorder::size(); ++i) {
    const GlCall& c = gl_recorder::call(i);
    // Only vertices and translations are looked at, because they carry the computed coordinates.
    if (c.function != GlFunction::Vertex3d && c.function != GlFunction::Translated) continue;
    for (int a = 0; a < c.argCount; ++a) {
      // Stops at the first bad number, as a frame can hold well over a thousand vertices.
      ASSERT_TRUE(std::isfinite(c.args[a])) << gl_recorder::describe(i);
    }
  }

  // The frame drawn at q = 0 must go from the recording, or its calls would be added to the counts
  // below.
  gl_recorder::clear();
  console_.clear();
  onKey('r', 0, 0);
  std::size_t strips = 0;
  std::size_t vertices = 0;
  for (std::size_t i = 0; i < gl_recorder::size(); ++i) {
    const GlCall& c = gl_recorder::call(i);
    if (c.function == GlFunction::Begin && c.args[0] == GL_LINE_STRIP) ++strips;
    if (c.function == GlFunction::Vertex3d) ++vertices;
  }
  EXPECT_EQ(strips, 24u);
  // 24 strips of 75, the two axis lines' ends of three axes, the q-axis line.
  EXPECT_EQ(vertices, 24u * 75u + 6u + 2u);
  EXPECT_EQ(console_.count("Projection Vector (x,y,z,q) (2 , 0 , 0 , 0.1)"), 1);
}

TEST_F(InputTest, MeridianIndexAndStepHaveNoBounds) {
  viewState.meridianIndex = 0;
  onKey('l', 0, 0);
  EXPECT_EQ(viewState.meridianIndex, -1);
  EXPECT_EQ(console_.count("Gipermeridian #-1 of 15"), 1);
  // The step goes 0, -1, -2, -3, so only the last of the four frames here prints -3.
  for (int i = 0; i < 3; ++i) onKey('<', 0, 0);
  EXPECT_EQ(viewState.globalStep, -3.0f);
  EXPECT_EQ(console_.count("GLOBAL STEP -3"), 1);
}

TEST_F(InputTest, TogglingTwiceRestoresAndEachPressDraws) {
  onKey('v', 0, 0);
  onKey('V', 0, 0);
  EXPECT_EQ(viewState.showMeridians, 1);
  // The frame between these two presses has no axes or status lines, yet it still opens and closes
  // its report, so it counts as one of the four.
  onKey('c', 0, 0);
  onKey('c', 0, 0);
  EXPECT_EQ(camera.showAxes, 1);
  expectFrames(4);
}

TEST_F(InputTest, ButtonEventsRecordPositionAndButtonAndDrawNothing) {
  onMouseButton(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 120, 340);
  EXPECT_EQ(viewState.lastMouseX, 120);
  EXPECT_EQ(viewState.lastMouseY, 340);
  // The button is kept as GLUT's own number: 0 for left, 1 for middle, 2 for right.
  EXPECT_EQ(viewState.mouseButton, 1);
  // A release records just as a press does.
  onMouseButton(GLUT_RIGHT_BUTTON, GLUT_UP, 7, 9);
  EXPECT_EQ(viewState.lastMouseX, 7);
  EXPECT_EQ(viewState.lastMouseY, 9);
  EXPECT_EQ(viewState.mouseButton, 2);
  EXPECT_EQ(gl_recorder::size(), 0u);
  EXPECT_EQ(console_.text(), "");
}

// One motion event of a middle drag from (300, 300). The pan step is a
// float addition of dx / 10 (integer) divided by 10.
struct PanCase {
  const char* name;
  int toX;
  int toY;
  float eyeX;
  float eyeY;
  float targetX;
  float targetY;
};

// The expected values repeat the camera's own float addition, such as kStartEyeX + 0.2f, since a
// literal like -1.4f might differ in the last bit. Differences are previous minus current:
// leftward motion raises x, while upward motion gives a positive dy and lowers y.
const PanCase kPanCases[] = {
    // 25 pixels left: dx = 25, two tenths.
    {"left25", 275, 300, kStartEyeX + 0.2f, 5.0f, 0.2f, 0.0f},
    // 9 pixels: no whole ten, no pan.
    {"left9", 291, 300, kStartEyeX, 5.0f, 0.0f, 0.0f},
    {"left10", 290, 300, kStartEyeX + 0.1f, 5.0f, 0.1f, 0.0f},
    // Rightward: dx = -19 truncates toward zero to -1.
    {"right19", 319, 300, kStartEyeX - 0.1f, 5.0f, -0.1f, 0.0f},
    // Upward: dy = 10, pan (0, -1, 0).
    {"up10", 300, 290, kStartEyeX, 5.0f - 0.1f, 0.0f, -0.1f},
    {"down20", 300, 320, kStartEyeX, 5.0f + 0.2f, 0.0f, 0.2f},
};

class PanTest : public InputTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanTest, OneMiddleMotionPansInWholeTenths) {
  const PanCase& c = GetParam();
  onMouseButton(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 300, 300);
  onMouseMotion(c.toX, c.toY);
  // Eye and target must shift by the same amount, which keeps the direction of view, and z must
  // stay put.
  EXPECT_EQ(camera.eye.x, c.eyeX);
  EXPECT_EQ(camera.eye.y, c.eyeY);
  EXPECT_EQ(camera.eye.z, 2.0f);
  EXPECT_EQ(camera.target.x, c.targetX);
  EXPECT_EQ(camera.target.y, c.targetY);
  EXPECT_EQ(camera.target.z, 0.0f);
  // The position is updated even when the motion was too short to pan, as in the 9-pixel case, and
  // that event still draws its frame.
  EXPECT_EQ(viewState.lastMouseX, c.toX);
  EXPECT_EQ(viewState.lastMouseY, c.toY);
  expectFrames(1);
}

INSTANTIATE_TEST_SUITE_P(MiddleDrag, PanTest, ::testing::ValuesIn(kPanCases),
                         [](const ::testing::TestParamInfo<PanCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(InputTest, MiddleDragOfSmallStepsNeverPans) {
  onMouseButton(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 400, 300);
  // Each event moves 9 pixels and 9 / 10 is 0 in integers. The remainder is dropped because the
  // last position moves along, so 90 pixels in small steps pan nothing, while one jump of 90 would
  // pan by 0.9.
  for (int i = 1; i <= 10; ++i) onMouseMotion(400 - 9 * i, 300);
  EXPECT_EQ(camera.eye.x, kStartEyeX);
  EXPECT_EQ(camera.target.x, 0.0f);
  expectFrames(10);
}

// Left and right drags hand the pointer differences (previous minus
// current) to the camera: compared with a copy moved directly.
TEST_F(InputTest, LeftDragOrbitsByThePointerDifferences) {
  OrbitCamera expected = camera;
  onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 200, 200);
  onMouseMotion(220, 196);  // right 20, up 4
  expected.orbit(-20.0f, 4.0f);
  // Measured from the previous event, not from the press: 220 - 215 = 5 and 196 - 210 = -14.
  onMouseMotion(215, 210);
  expected.orbit(5.0f, -14.0f);
  EXPECT_EQ(camera.yaw(), expected.yaw());
  EXPECT_EQ(camera.pitch(), expected.pitch());
  EXPECT_EQ(camera.eye.x, expected.eye.x);
  EXPECT_EQ(camera.eye.y, expected.eye.y);
  EXPECT_EQ(camera.eye.z, expected.eye.z);
  // The comparisons above would also pass if orbit moved neither camera, so the yaw is checked
  // against a fixed value too.
  EXPECT_NE(camera.yaw(), -2.2f);
  expectFrames(2);
}

TEST_F(InputTest, RightDragUpZoomsInAndDownZoomsOut) {
  const float start = camera.distance();
  OrbitCamera expected = camera;
  onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 200, 200);
  onMouseMotion(200, 190);  // up 10: ten percent nearer
  expected.zoom(10);
  EXPECT_EQ(camera.eye.x, expected.eye.x);
  EXPECT_EQ(camera.eye.y, expected.eye.y);
  EXPECT_EQ(camera.eye.z, expected.eye.z);
  EXPECT_NEAR(camera.distance(), 0.9f * start, 1e-5);

  // Each zoom is a share of the current distance, so equal motions up and down do not cancel: 0.9
  // x 1.1 = 0.99 of the start.
  onMouseMotion(200, 200);  // down 10: ten percent of the distance away
  expected.zoom(-10);
  EXPECT_EQ(camera.eye.x, expected.eye.x);
  EXPECT_NEAR(camera.distance(), 0.99f * start, 1e-5);
  EXPECT_EQ(camera.target.x, 0.0f);
  expectFrames(2);
}

TEST_F(InputTest, MotionWithAnotherButtonMovesNothingButDraws) {
  const Snapshot start = take();
  onMouseButton(3, GLUT_DOWN, 50, 50);  // the wheel, as a button
  onMouseMotion(80, 10);
  expectSame(take(), start);
  // The position is recorded for a button without a drag as well, so the next difference is taken
  // from where the pointer really is.
  EXPECT_EQ(viewState.lastMouseX, 80);
  EXPECT_EQ(viewState.lastMouseY, 10);
  expectFrames(1);
}

}  // namespace
