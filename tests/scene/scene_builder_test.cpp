// The builder's scene as data: the steps in draw order, the blocks with
// their colours, widths and vertices, the solids with their transforms, and
// the report's values, for the frame's switches and its edge cases.
#include "scene/scene_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_values.h"

namespace {

using Kind = SceneStepKind;

// The start: axes and overlay on, grid and rays off, meridian 1 of 15, the
// projection vector (2, 0, 0, 1), no transforms, the camera's start.
SceneInputs startInputs() {
  SceneInputs in;
  in.projectionVector = vector4(2, 0, 0, 1);
  in.composite = identity();
  in.eye = point3(-1.6f, 5, 2);
  in.up = point3(0, 1, 0);
  return in;
}

FrameScene built(const SceneInputs& in) {
  FrameScene scene;
  buildFrameScene(in, scene);
  return scene;
}

std::string kinds(const FrameScene& scene) {
  std::string text;
  for (const SceneStep& step : scene.steps) {
    const char* names[] = {"colour", "width", "lines", "solid", "status"};
    if (!text.empty()) text += ' ';
    text += names[static_cast<int>(step.kind)];
  }
  return text;
}

void expectVertex(const SceneVertex& v, double x, double y, double z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

void expectColour(const SceneColour& c, float r, float g, float b) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
}

std::vector<const LineBlock*> blocksOf(const FrameScene& scene, SceneLayer layer) {
  std::vector<const LineBlock*> blocks;
  for (const LineBlock& block : scene.blocks) {
    if (block.layer == layer) blocks.push_back(&block);
  }
  return blocks;
}

// Axes (width 3, per axis colour, line, cone), width 1, the overlay (ball,
// q-axis line, status lines), then the meridian (width 1, black, 24
// strips, green).
TEST(SceneBuilder, StartFrameInDrawOrder) {
  const FrameScene scene = built(startInputs());
  std::string meridian;
  for (int i = 0; i < 24; ++i) meridian += " lines";
  EXPECT_EQ(kinds(scene),
            "width colour lines solid colour lines solid colour lines solid width "
            "colour solid lines status width colour" +
                meridian + " colour");
  EXPECT_EQ(scene.steps.front().width, 3.0f);
  EXPECT_EQ(scene.steps[10].width, 1.0f);
  expectColour(scene.steps.back().colour, 0, 1, 0);
  EXPECT_EQ(scene.meridianIndex, 1);
  EXPECT_EQ(scene.angleStep, 15);
  EXPECT_EQ(scene.camera.eye.x, -1.6f);
  EXPECT_EQ(scene.camera.up.y, 1.0f);
}

TEST(SceneBuilder, TheReportHoldsTheOverlaysValues) {
  SceneInputs in = startInputs();
  in.globalStep = 3.0f;
  const FrameScene scene = built(in);
  ASSERT_TRUE(scene.hasStatus);
  EXPECT_EQ(scene.status.projectionVector.x, 2.0f);
  EXPECT_EQ(scene.status.projectionVector.q, 1.0f);
  // -3 * (2, 0, 0) / 1.
  EXPECT_EQ(scene.status.qImage.x, -6.0f);
  EXPECT_EQ(scene.status.qImage.y, 0.0f);
  EXPECT_EQ(scene.status.eye.x, -1.6f);
  EXPECT_EQ(scene.status.globalStep, 3.0f);
  EXPECT_EQ(scene.statusLinesStep(), 14u);
}

TEST(SceneBuilder, AxesAreThreeLinesOfWidthThreeTippedByCones) {
  const FrameScene scene = built(startInputs());
  const auto axes = blocksOf(scene, SceneLayer::kAxes);
  ASSERT_EQ(axes.size(), 3u);
  const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(axes[i]->primitive, LinePrimitive::kLines);
    EXPECT_EQ(axes[i]->width, 3.0f);
    expectColour(axes[i]->colour, colours[i][0], colours[i][1], colours[i][2]);
    ASSERT_EQ(axes[i]->vertexCount, 2);
    const SceneVertex* v = scene.blockVertices(*axes[i]);
    expectVertex(v[0], 0, 0, 0);
    expectVertex(v[1], i == 0 ? 2 : 0, i == 1 ? 2 : 0, i == 2 ? 2 : 0);
  }
  ASSERT_EQ(scene.solids.size(), 4u);
  // glutSolidCone points along +z: a quarter turn about y onto +x, about x
  // the other way onto +y, none for z. The y cone is the taller.
  struct Cone {
    double x, y, z;
    bool rotated;
    double angle, ax, ay, az;
    double height;
  };
  const Cone cones[] = {{2, 0, 0, true, 90, 0, 1, 0, 0.5},
                        {0, 2, 0, true, -90, 1, 0, 0, 0.6},
                        {0, 0, 2, false, 0, 0, 0, 1, 0.5}};
  for (int i = 0; i < 3; ++i) {
    const SceneSolid& s = scene.solids[i];
    EXPECT_EQ(s.shape, SolidShape::kCone);
    expectVertex(s.translation, cones[i].x, cones[i].y, cones[i].z);
    EXPECT_EQ(s.rotated, cones[i].rotated);
    if (s.rotated) {
      EXPECT_EQ(s.rotation.angle, cones[i].angle);
      EXPECT_EQ(s.rotation.x, cones[i].ax);
      EXPECT_EQ(s.rotation.y, cones[i].ay);
      EXPECT_EQ(s.rotation.z, cones[i].az);
    }
    EXPECT_EQ(s.radius, 0.1);
    EXPECT_EQ(s.height, cones[i].height);
    EXPECT_EQ(s.slices, 12);
    EXPECT_EQ(s.stacks, 9);
    expectColour(s.colour, colours[i][0], colours[i][1], colours[i][2]);
  }
}

TEST(SceneBuilder, GridIsOneGreyBlockOfFortyTwoLines) {
  SceneInputs in = startInputs();
  in.showGrid = 1;
  const FrameScene scene = built(in);
  const auto grid = blocksOf(scene, SceneLayer::kGrid);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(scene.steps[1].layer, SceneLayer::kGrid);
  EXPECT_EQ(grid[0]->primitive, LinePrimitive::kLines);
  EXPECT_EQ(grid[0]->width, 1.0f);
  expectColour(grid[0]->colour, 0.1f, 0.1f, 0.1f);
  ASSERT_EQ(grid[0]->vertexCount, 84);
  const SceneVertex* v = scene.blockVertices(*grid[0]);
  // The plane z = 0 first, k = -3: across x, then across y.
  expectVertex(v[0], -3, -3, 0);
  expectVertex(v[1], 3, -3, 0);
  expectVertex(v[2], -3, -3, 0);
  expectVertex(v[3], -3, 3, 0);
  // The last: the plane y = 0, k = 3, across z.
  expectVertex(v[83], 3, 0, 3);
}

// One GL block changing colour inside it: three blocks of one colour, the
// later two continuing the first, each from a foot to P and back to the
// origin.
TEST(SceneBuilder, RaysAreOneBlockInThreeColours) {
  SceneInputs in = startInputs();
  in.showRays = 1;
  in.projectionVector = vector4(1, 2, 4, -1);
  const FrameScene scene = built(in);
  const auto overlay = blocksOf(scene, SceneLayer::kOverlay);
  ASSERT_EQ(overlay.size(), 4u);
  const LineBlock& axis = *overlay[0];
  expectColour(axis.colour, 1, 0, 1);
  EXPECT_FALSE(axis.setsColour);
  // P = -3 (1, 2, 4) / -1.
  const double p[3] = {3, 6, 12};
  expectVertex(scene.blockVertices(axis)[1], p[0], p[1], p[2]);
  for (int i = 0; i < 3; ++i) {
    const LineBlock& ray = *overlay[1 + i];
    EXPECT_TRUE(ray.setsColour);
    EXPECT_EQ(ray.continuesPrevious, i > 0);
    expectColour(ray.colour, i == 0 ? 1 : 0, i == 1 ? 1 : 0, i == 2 ? 1 : 0);
    ASSERT_EQ(ray.vertexCount, 4);
    const SceneVertex* v = scene.blockVertices(ray);
    const double foot[3] = {i == 0 ? p[0] : 0, i == 1 ? p[1] : 0, i == 2 ? p[2] : 0};
    expectVertex(v[0], foot[0], foot[1], foot[2]);
    expectVertex(v[1], p[0], p[1], p[2]);
    expectVertex(v[2], foot[0], foot[1], foot[2]);
    expectVertex(v[3], 0, 0, 0);
  }
  const SceneSolid& ball = scene.solids.back();
  EXPECT_EQ(ball.shape, SolidShape::kSphere);
  expectVertex(ball.translation, p[0], p[1], p[2]);
  EXPECT_FALSE(ball.rotated);
  EXPECT_EQ(ball.radius, 0.1);
  EXPECT_EQ(ball.slices, 10);
  EXPECT_EQ(ball.stacks, 10);
  expectColour(ball.colour, 1, 0, 1);
}

// With no transforms every strip starts at the pole (0, 0, 1, 0), drawn at
// (0, 0, 1), and has 3 (24 + 1) vertices.
TEST(SceneBuilder, MeridianIsTwentyFourBlackStrips) {
  const FrameScene scene = built(startInputs());
  const auto strips = blocksOf(scene, SceneLayer::kMeridian);
  ASSERT_EQ(strips.size(), 24u);
  for (const LineBlock* strip : strips) {
    EXPECT_EQ(strip->primitive, LinePrimitive::kLineStrip);
    EXPECT_EQ(strip->width, 1.0f);
    expectColour(strip->colour, 0, 0, 0);
    ASSERT_EQ(strip->vertexCount, 75);
    expectVertex(scene.blockVertices(*strip)[0], 0, 0, 1);
  }
}

// q = 0: the overlay's image and every meridian vertex are not finite, so
// only the axes are drawn, and the status lines still come.
TEST(SceneBuilder, AProjectionWithoutQDrawsNoOverlayAndNoMeridian) {
  SceneInputs in = startInputs();
  in.showRays = 1;
  in.projectionVector = vector4(2, 0, 0, 0);
  const FrameScene scene = built(in);
  EXPECT_TRUE(blocksOf(scene, SceneLayer::kOverlay).empty());
  EXPECT_TRUE(blocksOf(scene, SceneLayer::kMeridian).empty());
  EXPECT_EQ(scene.solids.size(), 3u);
  ASSERT_TRUE(scene.hasStatus);
  EXPECT_FALSE(std::isfinite(scene.status.qImage.x));
}

// Where a vertex projects beyond float, its strip ends before it and
// resumes after it: only the vertices with q = 0 (the poles, gamma 0 and
// 180 degrees) are left, each a block of its own.
TEST(SceneBuilder, AStripBreaksAroundVerticesThatCannotBeDrawn) {
  SceneInputs in = startInputs();
  in.showAxes = 0;
  in.projectionVector = vector4(4, 0, 0, 1e-38f);
  in.meridianIndex = 0;
  const FrameScene scene = built(in);
  const auto strips = blocksOf(scene, SceneLayer::kMeridian);
  ASSERT_FALSE(strips.empty());
  int vertices = 0;
  for (const LineBlock* strip : strips) {
    EXPECT_GT(strip->vertexCount, 0);
    vertices += strip->vertexCount;
    for (int k = 0; k < strip->vertexCount; ++k) {
      const SceneVertex& v = scene.blockVertices(*strip)[k];
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
  }
  EXPECT_LT(vertices, 24 * 75);
}

struct Switches {
  const char* name;
  int showGrid, showAxes, showMeridians;
  bool status;
  std::size_t steps;
};

class SceneSwitches : public testing::TestWithParam<Switches> {};

// 15 steps of axes and overlay, 27 of meridian, 2 of grid.
TEST_P(SceneSwitches, EachSwitchGatesItsParts) {
  const Switches& c = GetParam();
  SceneInputs in = startInputs();
  in.showGrid = c.showGrid;
  in.showAxes = c.showAxes;
  in.showMeridians = c.showMeridians;
  const FrameScene scene = built(in);
  EXPECT_EQ(scene.hasStatus, c.status);
  EXPECT_EQ(scene.steps.size(), c.steps);
  EXPECT_EQ(scene.meridianIndex, 1) << "the closing line is always written";
}

INSTANTIATE_TEST_SUITE_P(Frames, SceneSwitches,
                         testing::Values(Switches{"All", 1, 1, 1, true, 2 + 15 + 27},
                                         Switches{"NoAxes", 0, 0, 1, false, 27},
                                         Switches{"NoMeridian", 0, 1, 0, true, 15},
                                         Switches{"GridAlone", 1, 0, 0, false, 2},
                                         Switches{"Nothing", 0, 0, 0, false, 0}),
                         [](const testing::TestParamInfo<Switches>& info) {
                           return std::string(info.param.name);
                         });

// A scene built again into the same storage: the frame touches no heap.
TEST(SceneBuilder, BuildingAgainKeepsTheStorage) {
  SceneInputs in = startInputs();
  in.showGrid = 1;
  in.showRays = 1;
  FrameScene scene;
  buildFrameScene(in, scene);
  const SceneVertex* vertices = scene.vertices.data();
  const std::size_t capacity = scene.vertices.capacity();
  const std::size_t steps = scene.steps.capacity();
  buildFrameScene(startInputs(), scene);
  buildFrameScene(in, scene);
  EXPECT_EQ(scene.vertices.data(), vertices);
  EXPECT_EQ(scene.vertices.capacity(), capacity);
  EXPECT_EQ(scene.steps.capacity(), steps);
}

}  // namespace
