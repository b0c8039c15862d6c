// The scene guides as the viewer draws them: added to a frame's scene and
// sent to the recording GL by the emitter.
#include "scene/scene_guides.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "expect_recorded.h"
#include "gl_recorder.h"
#include "render/frame_emitter.h"
#include "scene/scene_builder.h"
#include "view/orbit_camera.h"

namespace {

using Call = ExpectedCall;

// Scans the whole recording, so a count covers everything drawn since the last
// gl_recorder::clear(), over several draws if there was no clear between them.
std::size_t countOf(GlFunction function) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < gl_recorder::size(); ++i) {
    count += gl_recorder::call(i).function == function ? 1 : 0;
  }
  return count;
}

using Vertex = std::array<double, 3>;
using Line = std::array<Vertex, 2>;

// The lines of the one GL_LINES block that the recording must consist of,
// after its leading colour call.
std::vector<Line> gridLines() {
  // Works by position: call 0 is the colour, call 1 glBegin, the last call glEnd, and the vertices
  // between are taken in pairs. For the full grid of 87 calls, last is 86 and calls 2 to 85 give
  // 42 lines.
  std::vector<Line> lines;
  EXPECT_GE(gl_recorder::size(), 3u);
  // EXPECT_GE does not stop the function, so this return does. Without it an empty recording would
  // make size() - 1 wrap round to a huge index.
  if (gl_recorder::size() < 3) return lines;
  const std::size_t last = gl_recorder::size() - 1;
  EXPECT_EQ(gl_recorder::call(1).function, GlFunction::Begin);
  EXPECT_EQ(gl_recorder::call(1).args[0], GL_LINES);
  EXPECT_EQ(gl_recorder::call(last).function, GlFunction::End);
  EXPECT_EQ((last - 2) % 2, 0u) << "an odd vertex count cannot form lines";
  // Testing i + 1 keeps both ends of a pair before glEnd. With only colour, glBegin and glEnd
  // recorded, last is 2, the loop body never runs and the result is empty.
  for (std::size_t i = 2; i + 1 < last; i += 2) {
    const GlCall& a = gl_recorder::call(i);
    const GlCall& b = gl_recorder::call(i + 1);
    EXPECT_EQ(a.function, GlFunction::Vertex3d) << gl_recorder::describe(i);
    EXPECT_EQ(b.function, GlFunction::Vertex3d) << gl_recorder::describe(i + 1);
    lines.push_back(
        {Vertex{a.args[0], a.args[1], a.args[2]}, Vertex{b.args[0], b.args[1], b.args[2]}});
  }
  return lines;
}

// Whether both ends have coordinate c (0 x, 1 y, 2 z) equal to 0.
bool liesIn(const Line& line, int c) { return line[0][c] == 0 && line[1][c] == 0; }

// Exactly one coordinate changes along the line.
bool alongAnAxis(const Line& line) {
  // A line whose two ends coincide changes no coordinate and gives false, as does a diagonal,
  // which changes two or three.
  int changing = 0;
  for (int c = 0; c < 3; ++c) changing += line[0][c] != line[1][c] ? 1 : 0;
  return changing == 1;
}

// Callers compare the result with ==. That holds for lines along an axis with whole coordinates:
// from -3 to 3 it is sqrt(36), exactly 6.
double lengthOf(const Line& line) {
  const double dx = line[1][0] - line[0][0];
  const double dy = line[1][1] - line[0][1];
  const double dz = line[1][2] - line[0][2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Calls addGridPlanes directly, past the camera's switch, so that single planes and other extents
// can be tried. The scene is local, so no steps are left over from an earlier call.
void drawGridPlanes(int xyPlane, int yzPlane, int xzPlane, int extent) {
  FrameScene scene;
  addGridPlanes(scene, xyPlane, yzPlane, xzPlane, extent);
  emitSceneSteps(scene, 0, scene.steps.size());
}

void drawAxisArrows(int xAxis, int yAxis, int zAxis, int length) {
  FrameScene scene;
  addAxisArrows(scene, xAxis, yAxis, zAxis, length);
  emitSceneSteps(scene, 0, scene.steps.size());
}

// One part of a frame under the camera's two switches, with no meridian.
void drawPart(const OrbitCamera& camera, SceneLayer layer) {
  // The frame is built through buildFrameScene, so the switches take effect there as in a full
  // frame. The filter below then picks out the steps of one layer.
  SceneInputs inputs;
  inputs.showGrid = camera.showGrid;
  inputs.showAxes = camera.showAxes;
  inputs.showMeridians = 0;
  inputs.projectionVector.set(2.0f, 0.0f, 0.0f, 1.0f);
  FrameScene scene;
  buildFrameScene(inputs, scene);
  // Each matching step is emitted alone as the half-open range i to i + 1. This keeps the scene's
  // order and leaves out steps of other layers, even those lying between two matching ones.
  for (std::size_t i = 0; i < scene.steps.size(); ++i) {
    if (scene.steps[i].layer == layer) emitSceneSteps(scene, i, i + 1);
  }
}

void drawGrid(const OrbitCamera& camera) { drawPart(camera, SceneLayer::kGrid); }
void drawAxes(const OrbitCamera& camera) { drawPart(camera, SceneLayer::kAxes); }

class SceneGuidesTest : public ::testing::Test {
 protected:
  // The recording is shared by all tests of the program, so it is emptied before each one. The
  // flag tests below rely on initialize() leaving the grid off and the axes on.
  void SetUp() override {
    camera.initialize();
    gl_recorder::clear();
  }

  OrbitCamera camera;
};

// The grid's colour: the float 0.1, widened.
constexpr double kGrey = 0.1f;

TEST_F(SceneGuidesTest, GridIsFortyTwoLinesOfLengthSixInOneGreyBlock) {
  camera.showGrid = 1;
  drawGrid(camera);

  ASSERT_EQ(gl_recorder::dropped(), 0u);
  // Colour, glBegin, 84 vertices and glEnd: three planes, each with 7 values of k from -3 to 3,
  // two lines for each k and two ends for each line.
  ASSERT_EQ(gl_recorder::size(), 1u + 1u + 84u + 1u);
  const GlCall& colour = gl_recorder::call(0);
  EXPECT_EQ(colour.function, GlFunction::Color3f);
  EXPECT_EQ(colour.args[0], kGrey);
  EXPECT_EQ(colour.args[1], kGrey);
  EXPECT_EQ(colour.args[2], kGrey);
  EXPECT_NE(colour.args[0], 0.1) << "the colour is the float 0.1, not the double";
  EXPECT_EQ(countOf(GlFunction::Begin), 1u);
  EXPECT_EQ(countOf(GlFunction::LineWidth), 0u) << "the grid keeps the width it finds";

  const std::vector<Line> lines = gridLines();
  ASSERT_EQ(lines.size(), 42u);
  // The sets compare lines as ordered pairs of ends, so the same segment drawn in the opposite
  // direction would count as a second line. The 39 below therefore also requires shared axis lines
  // to run the same way in both planes.
  std::set<Line> distinct;
  std::set<Line> perPlane[3];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    const Line& line = lines[i];
    EXPECT_EQ(lengthOf(line), 6.0);
    // 14 lines per plane, in the order z = 0, x = 0, y = 0.
    EXPECT_TRUE(liesIn(line, std::array<int, 3>{2, 0, 1}[i / 14]));
    EXPECT_TRUE(alongAnAxis(line));
    for (const Vertex& v : line) {
      for (double c : v) {
        // Whole coordinates no larger than 3 in size, together with the length of 6 along one
        // axis, force every line to run from -3 to 3 at a whole offset.
        EXPECT_EQ(c, std::trunc(c));
        EXPECT_LE(std::fabs(c), 3.0);
      }
    }
    distinct.insert(line);
    perPlane[i / 14].insert(line);
  }
  for (const std::set<Line>& plane : perPlane) EXPECT_EQ(plane.size(), 14u);
  // The three lines through the origin along the axes belong to two planes each.
  EXPECT_EQ(distinct.size(), 39u);

  // Each plane starts at k = -3 with the line along its first axis, then the
  // one along its second.
  const Line firsts[] = {
      {Vertex{-3, -3, 0}, Vertex{3, -3, 0}}, {Vertex{-3, -3, 0}, Vertex{-3, 3, 0}},
      {Vertex{0, -3, -3}, Vertex{0, 3, -3}}, {Vertex{0, -3, -3}, Vertex{0, -3, 3}},
      {Vertex{-3, 0, -3}, Vertex{3, 0, -3}}, {Vertex{-3, 0, -3}, Vertex{-3, 0, 3}},
  };
  for (int plane = 0; plane < 3; ++plane) {
    EXPECT_EQ(lines[14 * plane], firsts[2 * plane]) << "plane " << plane;
    EXPECT_EQ(lines[14 * plane + 1], firsts[2 * plane + 1]) << "plane " << plane;
  }
  // And ends at k = 3.
  EXPECT_EQ(lines[12], (Line{Vertex{-3, 3, 0}, Vertex{3, 3, 0}}));
  EXPECT_EQ(lines[13], (Line{Vertex{3, -3, 0}, Vertex{3, 3, 0}}));
}

// A plane is drawn only when its selector is exactly 1; 2 and -1 leave it out. Even with no plane
// selected, gridLines() still requires the colour and an empty glBegin and glEnd block.
TEST_F(SceneGuidesTest, GridPlaneSelectorsAndExtent) {
  struct Case {
    int xy, yz, xz, extent;
    std::vector<int> planes;  // the planes drawn, in order
    double length;
  };
  const Case cases[] = {
      {1, 0, 0, 3, {2}, 6.0},     {0, 1, 0, 3, {0}, 6.0},  {0, 0, 1, 2, {1}, 4.0},
      {0, 1, 1, 1, {0, 1}, 2.0},  {0, 0, 0, 3, {}, 0.0},   {2, 0, 0, 3, {}, 0.0},
      {1, 1, 1, 0, {2, 0, 1}, 0}, {-1, 1, 0, 3, {0}, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "selectors " << c.xy << c.yz << c.xz << " extent " << c.extent);
    gl_recorder::clear();
    drawGridPlanes(c.xy, c.yz, c.xz, c.extent);
    const std::vector<Line> lines = gridLines();
    // Two lines for each k from -extent to extent: 14 for extent 3, 6 for extent 1. Extent 0 still
    // gives 2 lines a plane, each of length 0 at the origin.
    const std::size_t perPlane = 2 * (2 * c.extent + 1);
    // Must stop the test on a mismatch, since i / perPlane indexes c.planes below and extra lines
    // would read past its end.
    ASSERT_EQ(lines.size(), perPlane * c.planes.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lengthOf(lines[i]), c.length) << "line " << i;
      EXPECT_TRUE(liesIn(lines[i], c.planes[i / perPlane])) << "line " << i;
    }
  }
}

// With the flag at 0 not even the colour call is made, unlike addGridPlanes with all selectors 0.
// As the first draw records nothing, the 87 calls counted later belong to the second alone.
TEST_F(SceneGuidesTest, GridFlagOfTheCamera) {
  EXPECT_EQ(camera.showGrid, 0);
  drawGrid(camera);
  EXPECT_EQ(gl_recorder::size(), 0u) << "hidden at start";

  camera.showGrid = 1;
  drawGrid(camera);
  EXPECT_EQ(gl_recorder::size(), 87u);
}

constexpr double kRed[] = {1, 0, 0};
constexpr double kGreen[] = {0, 1, 0};
constexpr double kBlue[] = {0, 0, 1};

Call colour(const double (&c)[3]) { return {GlFunction::Color3f, {c[0], c[1], c[2]}}; }

// A cone is modelled along +z, so 90 degrees about y turns it to +x, -90 about x turns it to +y,
// and the z arrow needs no turn. The y cone is 0.6 high, the other two 0.5.
TEST_F(SceneGuidesTest, AxesDrawTheThreeArrowsInOrder) {
  drawAxes(camera);

  const double lines = GL_LINES;
  const Call begin{GlFunction::Begin, {lines}};
  const Call end{GlFunction::End, {}};
  const Call origin{GlFunction::Vertex3d, {0, 0, 0}};
  const Call push{GlFunction::PushMatrix, {}};
  const Call pop{GlFunction::PopMatrix, {}};
  expectRecorded({
      {GlFunction::LineWidth, {3}},
      colour(kRed),
      begin,
      origin,
      {GlFunction::Vertex3d, {2, 0, 0}},
      end,
      push,
      {GlFunction::Translated, {2, 0, 0}},
      {GlFunction::Rotated, {90, 0, 1, 0}},
      {GlFunction::SolidCone, {0.1, 0.5, 12, 9}},
      pop,
      colour(kGreen),
      begin,
      origin,
      {GlFunction::Vertex3d, {0, 2, 0}},
      end,
      push,
      {GlFunction::Translated, {0, 2, 0}},
      {GlFunction::Rotated, {-90, 1, 0, 0}},
      {GlFunction::SolidCone, {0.1, 0.6, 12, 9}},
      pop,
      colour(kBlue),
      begin,
      origin,
      {GlFunction::Vertex3d, {0, 0, 2}},
      end,
      push,
      {GlFunction::Translated, {0, 0, 2}},
      {GlFunction::SolidCone, {0.1, 0.5, 12, 9}},
      pop,
      {GlFunction::LineWidth, {1}},
  });
}

// v turned by `degrees` about the unit axis a (Rodrigues' formula).
Vertex rotated(const Vertex& v, double degrees, const Vertex& a) {
  // The axis must have length 1, or the result is scaled as well as turned. Turning (0, 0, 0.5) by
  // 90 degrees about y gives the cross product (0.5, 0, 0), so the point lands on +x.
  const double t = degrees * M_PI / 180.0;
  const double c = std::cos(t);
  const double s = std::sin(t);
  const double dot = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
  const Vertex cross{a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2],
                     a[0] * v[1] - a[1] * v[0]};
  Vertex r;
  for (int i = 0; i < 3; ++i) r[i] = v[i] * c + cross[i] * s + a[i] * dot * (1 - c);
  return r;
}

TEST_F(SceneGuidesTest, ConesSitOnTheAxisEndsAndPointOutward) {
  drawAxes(camera);

  // Replays each push .. pop: the cone's base centre is the origin of its
  // frame and its apex lies at height h along the frame's +z.
  std::vector<Vertex> bases;
  std::vector<Vertex> tips;
  Vertex translation{0, 0, 0};
  Vertex axis{0, 0, 1};
  double angle = 0;
  for (std::size_t i = 0; i < gl_recorder::size(); ++i) {
    const GlCall& c = gl_recorder::call(i);
    if (c.function == GlFunction::PushMatrix) {
      // The axis is not reset, because with an angle of 0 the formula returns the point unchanged
      // whatever the axis. The z cone, which has no rotate call, depends on the angle being
      // cleared here.
      translation = {0, 0, 0};
      angle = 0;
    } else if (c.function == GlFunction::Translated) {
      // The tip is computed as translation plus turned apex, which matches GL only when the
      // translation is issued first. After a rotation, the translation itself would be turned too.
      ASSERT_EQ(angle, 0) << "translate first, then turn";
      translation = {c.args[0], c.args[1], c.args[2]};
    } else if (c.function == GlFunction::Rotated) {
      angle = c.args[0];
      axis = {c.args[1], c.args[2], c.args[3]};
    } else if (c.function == GlFunction::SolidCone) {
      const Vertex apex = rotated({0, 0, c.args[1]}, angle, axis);
      bases.push_back(translation);
      tips.push_back(
          {translation[0] + apex[0], translation[1] + apex[1], translation[2] + apex[2]});
    }
  }
  ASSERT_EQ(tips.size(), 3u);
  const Vertex ends[] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
  const Vertex expectedTips[] = {{2.5, 0, 0}, {0, 2.6, 0}, {0, 0, 2.5}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(testing::Message() << "axis " << k);
    // The bases are the recorded arguments themselves and can be compared exactly. The tips pass
    // through cos and sin, where the cosine of 90 degrees is not quite 0, hence the tolerance.
    EXPECT_EQ(bases[k], ends[k]);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(tips[k][c], expectedTips[k][c], 1e-12);
  }
}

// As with the planes, only a selector of 1 draws: {2, 1, 0} gives the y arrow alone. The height
// 0.6 marks that arrow, while x and z share 0.5.
TEST_F(SceneGuidesTest, AxisSelectorsDrawOnlyTheirArrowsAndTheWidthEndsAtOne) {
  struct Case {
    int x, y, z;
    std::vector<double> coneHeights;
  };
  const Case cases[] = {
      {0, 0, 0, {}}, {0, 1, 0, {0.6}}, {1, 0, 1, {0.5, 0.5}}, {0, 0, 1, {0.5}}, {2, 1, 0, {0.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selectors " << c.x << c.y << c.z);
    gl_recorder::clear();
    drawAxisArrows(c.x, c.y, c.z, 2);

    // Two width calls and three colours are made even when no axis is selected. Stopping here also
    // keeps size() - 1 below from wrapping on an empty recording.
    ASSERT_GE(gl_recorder::size(), 5u);
    EXPECT_EQ(gl_recorder::describe(0), "glLineWidth(3)");
    EXPECT_EQ(gl_recorder::describe(gl_recorder::size() - 1), "glLineWidth(1)");
    // The three colours are set whether or not their axis is drawn.
    EXPECT_EQ(countOf(GlFunction::Color3f), 3u);
    std::vector<double> heights;
    for (std::size_t i = 0; i < gl_recorder::size(); ++i) {
      if (gl_recorder::call(i).function == GlFunction::SolidCone) {
        heights.push_back(gl_recorder::call(i).args[1]);
      }
    }
    EXPECT_EQ(heights, c.coneHeights);
    // Each arrow drawn has one shaft in its own glBegin block, so there are as many blocks as
    // cones and an unselected axis leaves no empty block.
    EXPECT_EQ(countOf(GlFunction::Begin), c.coneHeights.size());
    EXPECT_EQ(countOf(GlFunction::PushMatrix), countOf(GlFunction::PopMatrix));
  }
}

// The camera's flag drops the whole part, line widths and colours included, whereas addAxisArrows
// with all selectors 0 still sends those five calls.
TEST_F(SceneGuidesTest, AxesFlagOfTheCamera) {
  EXPECT_EQ(camera.showAxes, 1);
  camera.showAxes = 0;
  drawAxes(camera);
  EXPECT_EQ(gl_recorder::size(), 0u);

  camera.showAxes = 1;
  drawAxes(camera);
  EXPECT_EQ(countOf(GlFunction::SolidCone), 3u);
}

}  // namespace
