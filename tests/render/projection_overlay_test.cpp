// The projection overlay as the viewer draws it: added to a frame's scene,
// sent to the recording GL by the emitter, its status lines written by the
// frame's report.
#include "scene/projection_overlay.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_report.h"
#include "expect_recorded.h"
#include "gl_recorder.h"
#include "render/frame_emitter.h"
#include "test_values.h"

namespace {

using Call = ExpectedCall;

const Call kMagenta{GlFunction::Color3f, {1, 0, 1}};
const Call kBegin{GlFunction::Begin, {GL_LINES}};
const Call kEnd{GlFunction::End, {}};

// Arguments are compared exactly, so a coordinate given here must be one a float can hold, such as
// 1.5.
Call vertex(double x, double y, double z) { return {GlFunction::Vertex3d, {x, y, z}}; }

// The ball at p and the line from the origin to it.
std::vector<Call> ballAndLine(double x, double y, double z) {
  // Nine calls, with the glTranslated at index 2. The radius is the double 0.1; a widened 0.1f
  // would not compare equal.
  return {kMagenta,
          {GlFunction::PushMatrix, {}},
          {GlFunction::Translated, {x, y, z}},
          {GlFunction::SolidSphere, {0.1, 10, 10}},
          {GlFunction::PopMatrix, {}},
          kBegin,
          vertex(0, 0, 0),
          vertex(x, y, z),
          kEnd};
}

class ProjectionOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }
  void TearDown() override { std::fclose(console); }

  // No calls recorded, nothing written.
  void restart() {
    gl_recorder::clear();
    // The pointer is null only on the first call, from SetUp. Closing a tmpfile also deletes it.
    if (console != nullptr) std::fclose(console);
    console = std::tmpfile();
    ASSERT_NE(console, nullptr);
  }

  void draw(Point4 direction, int showRays = 0, float globalStep = 0.0f,
            Point3 eye = point3(-1.6f, 5, 2)) {
    FrameScene scene;
    addProjectionOverlay(scene, 3.0f, direction, showRays, globalStep, eye);
    emitSceneSteps(scene, 0, scene.steps.size());
    writeStatusLines(console, scene.status);
  }

  // Everything written so far.
  std::string consoleText() {
    std::string text;
    // The rewind goes back to the first byte and is also what allows reading on a stream that was
    // just written.
    std::rewind(console);
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(console)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  std::FILE* console = nullptr;
};

TEST_F(ProjectionOverlayTest, TheStartVectorPutsTheBallAtMinusSixOnX) {
  draw(vector4(2, 0, 0, 1));

  // A coordinate of -0 would pass here, as it equals 0, but the text below demands a 0 without a
  // sign.
  expectRecorded(ballAndLine(-6, 0, 0));
  EXPECT_EQ(consoleText(),
            "Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)\n"
            "Q 3D Projection (x,y,z) (-6 , 0 , 0)\n"
            "Eye (x,y,z)  -1.6    5     2\n"
            "GLOBAL STEP 0\n");
}

TEST_F(ProjectionOverlayTest, RaysShowTheThreeCoordinatesOfTheImage) {
  // (0, 0, 0, 3) along (1, -2, 0.5, -1) lands at 3 (1, -2, 0.5) = (3, -6, 1.5).
  draw(vector4(1, -2, 0.5f, -1), 1);

  std::vector<Call> expected = ballAndLine(3, -6, 1.5);
  // GL_LINES takes vertices in pairs, so each colour draws two segments: from the point on its
  // axis to the image, and from that point to the origin.
  const std::vector<Call> rays = {
      kBegin,
      {GlFunction::Color3f, {1, 0, 0}},
      vertex(3, 0, 0),
      vertex(3, -6, 1.5),
      vertex(3, 0, 0),
      vertex(0, 0, 0),
      {GlFunction::Color3f, {0, 1, 0}},
      vertex(0, -6, 0),
      vertex(3, -6, 1.5),
      vertex(0, -6, 0),
      vertex(0, 0, 0),
      {GlFunction::Color3f, {0, 0, 1}},
      vertex(0, 0, 1.5),
      vertex(3, -6, 1.5),
      vertex(0, 0, 1.5),
      vertex(0, 0, 0),
      kEnd,
  };
  expected.insert(expected.end(), rays.begin(), rays.end());
  expectRecorded(expected);
  EXPECT_EQ(consoleText(),
            "Projection Vector (x,y,z,q) (1 , -2 , 0.5 , -1)\n"
            "Q 3D Projection (x,y,z) (3 , -6 , 1.5)\n"
            "Eye (x,y,z)  -1.6    5     2\n"
            "GLOBAL STEP 0\n");
}

TEST_F(ProjectionOverlayTest, RaysOnlyWhenTheSwitchIsOne) {
  // 2 and -1 are nonzero, so a plain truth test of the switch would fail here.
  for (int showRays : {0, 2, -1}) {
    restart();
    draw(vector4(1, -2, 0.5f, -1), showRays);
    expectRecorded(ballAndLine(3, -6, 1.5));
  }
}

TEST_F(ProjectionOverlayTest, NumbersAreCutTowardZeroAtTheSecondDecimal) {
  // 0.7f lies just below 0.7, 0.29f just below 0.29; the image is
  // -3 (0.7, -2.567, 0.29), whose x, a little above -2.1, is cut to -2.09,
  // while its z rounds to the float just below -0.87 and stays -0.87.
  // The global step is written whole.
  draw(vector4(0.7f, -2.567f, 0.29f, 1), 0, 1.239f, point3(-1.234f, 5.678f, 0.001f));

  // The 0.69 needs care with precision: 0.7f * 100 is about 69.9999988, which float arithmetic
  // would round to 70 and print as 0.7.
  EXPECT_EQ(consoleText(),
            "Projection Vector (x,y,z,q) (0.69 , -2.56 , 0.28 , 1)\n"
            "Q 3D Projection (x,y,z) (-2.09 , 7.7 , -0.87)\n"
            "Eye (x,y,z)  -1.23    5.67     0\n"
            "GLOBAL STEP 1.239\n");
}

TEST_F(ProjectionOverlayTest, AVectorWithoutQDrawsNothingButTheLinesStillAppear) {
  struct Case {
    Point4 direction;
    const char* firstTwoLines;
  };
  // 3 x / 0 is an infinity, 3 x 0 / 0 is the processor's default NaN, which
  // carries the sign bit.
  const Case cases[] = {
      {vector4(2, 0, 0, 0),
       "Projection Vector (x,y,z,q) (2 , 0 , 0 , 0)\n"
       "Q 3D Projection (x,y,z) (-inf , -nan , -nan)\n"},
      {vector4(2, 1, -1, 0),
       "Projection Vector (x,y,z,q) (2 , 1 , -1 , 0)\n"
       "Q 3D Projection (x,y,z) (-inf , -inf , inf)\n"},
      {vector4(0, 0, 0, 0),
       "Projection Vector (x,y,z,q) (0 , 0 , 0 , 0)\n"
       "Q 3D Projection (x,y,z) (-nan , -nan , -nan)\n"},
      // So close to 0 that the image overflows the float.
      {vector4(2, 0, 0, 1e-40f),
       "Projection Vector (x,y,z,q) (2 , 0 , 0 , 0)\n"
       "Q 3D Projection (x,y,z) (-inf , 0 , 0)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstTwoLines);
    restart();
    // Rays are switched on to show that an image that is not finite suppresses them along with the
    // ball and line. Only the colour call remains.
    draw(c.direction, 1, -4);
    expectRecorded({kMagenta});
    EXPECT_EQ(consoleText(), std::string(c.firstTwoLines) +
                                 "Eye (x,y,z)  -1.6    5     2\n"
                                 "GLOBAL STEP -4\n");
  }
}

TEST_F(ProjectionOverlayTest, AFiniteImageTooLargeToCutIsDrawnAndPrintedWhole) {
  // -6e30 is finite but cannot be cut in a 32-bit int.
  draw(vector4(2, 0, 0, 1e-30f));

  // Nine calls are exactly one ballAndLine. The size is asserted first because the next line reads
  // call 2, the glTranslated.
  ASSERT_EQ(gl_recorder::size(), 9u);
  const double x = gl_recorder::call(2).args[0];
  // The expected value starts from the float 1e-30f, not the double 1e-30, and is rounded to float
  // once, after the division.
  EXPECT_EQ(x, double{static_cast<float>(-6.0 / double{1e-30f})});
  expectRecorded(ballAndLine(x, 0, 0));
  // q is cut to 0 while the image stays whole. The exponent has three digits, e+030, where glibc's
  // printf would write e+30.
  EXPECT_EQ(consoleText(),
            "Projection Vector (x,y,z,q) (2 , 0 , 0 , 0)\n"
            "Q 3D Projection (x,y,z) (-6e+030 , 0 , 0)\n"
            "Eye (x,y,z)  -1.6    5     2\n"
            "GLOBAL STEP 0\n");
}

}  // namespace
