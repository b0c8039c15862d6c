// The hyper-meridian as the viewer draws it: added to a frame's scene and
// sent to the recording GL by the emitter.
#include "scene/meridian_scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geom/angle.h"
#include "gl_recorder.h"
#include "render/frame_emitter.h"
#include "test_values.h"

namespace {

constexpr int kStep = 15;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The recording as a list of strips: the vertices between each glBegin and
// its glEnd. Anything else inside a block, or a block that is not a line
// strip, fails.
std::vector<std::vector<Point3>> recordedStrips(std::size_t first, std::size_t end) {
  std::vector<std::vector<Point3>> strips;
  bool open = false;
  for (std::size_t i = first; i < end; ++i) {
    const GlCall& c = gl_recorder::call(i);
    if (c.function == GlFunction::Begin) {
      EXPECT_FALSE(open) << "call " << i;
      EXPECT_EQ(c.args[0], GL_LINE_STRIP) << "call " << i;
      strips.emplace_back();
      open = true;
    } else if (c.function == GlFunction::End) {
      EXPECT_TRUE(open) << "call " << i;
      open = false;
    } else if (c.function == GlFunction::Vertex3d) {
      EXPECT_TRUE(open) << "call " << i;
      if (!strips.empty()) {
        // Each coordinate must be a float widened to double.
        Point3 p;
        p.set(static_cast<float>(c.args[0]), static_cast<float>(c.args[1]),
              static_cast<float>(c.args[2]));
        EXPECT_EQ(double{p.x}, c.args[0]);
        EXPECT_EQ(double{p.y}, c.args[1]);
        EXPECT_EQ(double{p.z}, c.args[2]);
        strips.back().push_back(p);
      }
    } else {
      ADD_FAILURE() << "unexpected " << gl_recorder::describe(i);
    }
  }
  EXPECT_FALSE(open) << "the last strip is not ended";
  return strips;
}

void expectSamePoint(const Point3& expected, const Point3& actual) {
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.y, actual.y);
  EXPECT_EQ(expected.z, actual.z);
}

void emitAll(const FrameScene& scene) { emitSceneSteps(scene, 0, scene.steps.size()); }

void drawMeridian(int meridianIndex, int angleStep, const Matrix5& composite,
                  Point4 projectionVector) {
  static FrameScene scene;
  scene.clear();
  addMeridian(scene, meridianIndex, angleStep, composite, projectionVector);
  emitAll(scene);
}

void emitMeridianStrip(const MeridianStrip& strip) {
  static FrameScene scene;
  scene.clear();
  addMeridianStrip(scene, strip);
  emitAll(scene);
}

class MeridianDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { gl_recorder::clear(); }
};

TEST_F(MeridianDrawTest, WidthOneBlackTheStripsThenGreen) {
  const Point4 direction = vector4(2, 0, 0, 1);
  drawMeridian(1, kStep, identity(), direction);

  ASSERT_EQ(gl_recorder::dropped(), 0u);
  ASSERT_EQ(gl_recorder::size(), 2u + 24u * (75u + 2u) + 1u);
  EXPECT_EQ(gl_recorder::describe(0), "glLineWidth(1)");
  EXPECT_EQ(gl_recorder::describe(1), "glColor3f(0, 0, 0)");
  EXPECT_EQ(gl_recorder::describe(gl_recorder::size() - 1), "glColor3f(0, 1, 0)");

  const auto strips = recordedStrips(2, gl_recorder::size() - 1);
  ASSERT_EQ(strips.size(), 24u);
  // What was sent is exactly the computed geometry, strip by strip.
  MeridianGeometry geometry;
  geometry.prepare(1, kStep, identity(), direction);
  MeridianStrip expected;
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(testing::Message() << "strip " << i);
    geometry.computeStrip(i, expected);
    ASSERT_EQ(strips[i].size(), 75u);
    for (int k = 0; k < 75; ++k) expectSamePoint(expected.vertices[k], strips[i][k]);
    // Each strip starts at the pole.
    expectSamePoint(Point3{0, 0, 1}, strips[i][0]);
  }
}

MeridianStrip stripOf(std::initializer_list<Point3> vertices) {
  MeridianStrip strip;
  strip.vertexCount = 0;
  for (const Point3& v : vertices) strip.vertices[strip.vertexCount++] = v;
  return strip;
}

TEST_F(MeridianDrawTest, AVertexThatIsNotFiniteBreaksTheStripAndItResumesAfter) {
  const Point3 a{1, 2, 3};
  const Point3 b{-1, 0.5f, 0};
  const Point3 c{4, 4, -4};
  const Point3 d{0, 0, 1};
  const Point3 xInf{kInf, 0, 0};
  const Point3 yNaN{0, kNaN, 0};
  const Point3 zMinusInf{1, 1, -kInf};
  struct Case {
    const char* name;
    MeridianStrip strip;
    std::vector<std::vector<Point3>> sent;
  };
  const Case cases[] = {
      {"all finite", stripOf({a, b, a, c}), {{a, b, a, c}}},
      {"one inside", stripOf({a, xInf, b, c}), {{a}, {b, c}}},
      {"several in a row", stripOf({a, b, yNaN, xInf, zMinusInf, c, d}), {{a, b}, {c, d}}},
      {"first and last", stripOf({yNaN, a, b, zMinusInf}), {{a, b}}},
      {"every other", stripOf({a, xInf, b, yNaN, c}), {{a}, {b}, {c}}},
      {"none finite", stripOf({xInf, yNaN, zMinusInf}), {}},
      {"empty", stripOf({}), {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    gl_recorder::clear();
    emitMeridianStrip(k.strip);
    const auto strips = recordedStrips(0, gl_recorder::size());
    ASSERT_EQ(strips.size(), k.sent.size());
    for (std::size_t s = 0; s < strips.size(); ++s) {
      ASSERT_EQ(strips[s].size(), k.sent[s].size()) << "strip " << s;
      for (std::size_t v = 0; v < strips[s].size(); ++v)
        expectSamePoint(k.sent[s][v], strips[s][v]);
    }
  }
}

TEST_F(MeridianDrawTest, ProjectionOverflowBreaksEveryStripAroundTheQPoles) {
  // Meridian 0 is the z-q circle: x' = -4 q / 1e-38 overflows the float for
  // |q| = |sin gamma| above about 0.85, that is at 60 .. 120 and 240 .. 300
  // degrees. Each strip becomes samples 0-3, 9-15 and 21-24, three vertices
  // a sample.
  drawMeridian(0, kStep, identity(), vector4(4, 0, 0, 1e-38f));

  ASSERT_EQ(gl_recorder::dropped(), 0u);
  const auto strips = recordedStrips(2, gl_recorder::size() - 1);
  ASSERT_EQ(strips.size(), 3u * 24u);
  for (std::size_t s = 0; s < strips.size(); ++s) {
    const std::size_t expected[] = {12, 21, 12};
    EXPECT_EQ(strips[s].size(), expected[s % 3]) << "strip " << s;
    for (const Point3& v : strips[s]) EXPECT_TRUE(std::isfinite(v.x)) << "strip " << s;
  }
  // The pieces resume exactly where the overflow ends: sample 9 is 135 degrees.
  EXPECT_EQ(strips[1][0].z, static_cast<float>(std::cos(double{degreesToRadians(135.0f)})));
  EXPECT_EQ(gl_recorder::describe(gl_recorder::size() - 1), "glColor3f(0, 1, 0)");
}

TEST_F(MeridianDrawTest, AProjectionVectorWithoutQDrawsNoStripAtAll) {
  // 0 q / 0 is NaN for every vertex, the q = 0 ones included.
  for (const Point4 direction : {vector4(2, 0, 0, 0), vector4(0, 0, 0, 0)}) {
    gl_recorder::clear();
    drawMeridian(3, kStep, identity(), direction);
    ASSERT_EQ(gl_recorder::size(), 3u);
    EXPECT_EQ(gl_recorder::describe(0), "glLineWidth(1)");
    EXPECT_EQ(gl_recorder::describe(1), "glColor3f(0, 0, 0)");
    EXPECT_EQ(gl_recorder::describe(2), "glColor3f(0, 1, 0)");
  }

  // Nothing of such a frame is kept: the next usable vector draws it all again.
  gl_recorder::clear();
  drawMeridian(3, kStep, identity(), vector4(2, 0, 0, 1));
  const auto strips = recordedStrips(2, gl_recorder::size() - 1);
  ASSERT_EQ(strips.size(), 24u);
  for (const auto& strip : strips) EXPECT_EQ(strip.size(), 75u);
}

}  // namespace
