// The mesh of a frame: closed over all its shells together, as a slicer
// reads it (corners joined where their positions are equal), with the
// frame's colours and what it draws in the frame's places.
#include "outputs/mesh_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "affine/apply_collection.h"
#include "outputs/drawn_scene.h"
#include "scene/scene_builder.h"

namespace {

using Corner = std::array<float, 3>;

Corner cornerOf(const Point3& p) { return {p.x, p.y, p.z}; }

// Directed edges by position: a closed mesh whose triangles all turn the
// same way has each once, and its reverse once.
void expectClosed(const MeshScene& mesh) {
  std::map<std::pair<Corner, Corner>, int> directed;
  for (const MeshPart& part : mesh.parts) {
    for (const auto& t : part.triangles) {
      for (int i = 0; i < 3; ++i) {
        ++directed[{cornerOf(part.vertices[t[i]]), cornerOf(part.vertices[t[(i + 1) % 3]])}];
      }
    }
  }
  int bad = 0;
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    if (count != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0) << "of " << directed.size() << " directed edges";
}

SceneInputs inputs(int showGrid, int showRays, int meridianIndex) {
  SceneInputs in;
  in.showGrid = showGrid;
  in.showRays = showRays;
  in.meridianIndex = meridianIndex;
  in.projectionVector.set(2.0f, 0.0f, 0.0f, 1.0f);
  in.composite = composeCollection(AffineCollection(), 0.0f);
  in.eye.set(-1.6f, 5.0f, 2.0f);
  return in;
}

struct MeshCase {
  const char* name;
  SceneInputs in;
  std::size_t parts;  // colours
};

class Meshes : public testing::TestWithParam<MeshCase> {};

TEST_P(Meshes, AreClosedInTheFramesColours) {
  FrameScene frame;
  buildFrameScene(GetParam().in, frame);
  const DrawnScene scene = drawnScene(frame);
  const MeshScene mesh = buildMeshScene(scene, defaultTubeRadius(scene));
  EXPECT_EQ(mesh.parts.size(), GetParam().parts);
  expectClosed(mesh);
  for (const MeshPart& part : mesh.parts) {
    EXPECT_EQ(part.normals.size(), part.vertices.size());
    for (const auto& t : part.triangles) {
      for (unsigned i : t) ASSERT_LT(i, part.vertices.size());
    }
  }
}

// The start (red, green, blue, magenta, black); the grid and the rays
// besides, whose lines lie on the axes and on one another; meridian 0, all
// of whose strips trace one circle with spurs of no length.
INSTANTIATE_TEST_SUITE_P(Frames, Meshes,
                         testing::Values(MeshCase{"Start", inputs(0, 0, 1), 5},
                                         MeshCase{"GridAndRays", inputs(1, 1, 1), 6},
                                         MeshCase{"MeridianZero", inputs(0, 0, 0), 5}),
                         [](const testing::TestParamInfo<MeshCase>& info) {
                           return std::string(info.param.name);
                         });

// A tube of eight sides with flat ends (16 + 2 x 6 triangles) and the two
// balls of its ends (80 each); the x axis, which the wider of two lines in
// one place keeps, and the thinner one's parts beyond it.
TEST(MeshScene, MakesEachSegmentATubeWithBallsAtItsEnds) {
  DrawnScene scene;
  Point3 a;
  Point3 b;
  b.set(2.0f, 0.0f, 0.0f);
  scene.lines.push_back({SceneLayer::kMeridian, {0, 0, 0}, 1.0f, {a, b, a}});
  MeshScene mesh = buildMeshScene(scene, 0.1f);
  ASSERT_EQ(mesh.parts.size(), 1u);
  EXPECT_EQ(mesh.triangleCount(), 28u + 2u * 80u);
  expectClosed(mesh);

  Point3 left;
  left.set(-3.0f, 0.0f, 0.0f);
  Point3 right;
  right.set(3.0f, 0.0f, 0.0f);
  DrawnScene guides;
  guides.lines.push_back({SceneLayer::kGrid, {0.1f, 0.1f, 0.1f}, 1.0f, {left, right}});
  guides.lines.push_back({SceneLayer::kAxes, {1, 0, 0}, 3.0f, {a, b}});
  mesh = buildMeshScene(guides, 0.1f);
  ASSERT_EQ(mesh.parts.size(), 2u);
  // The grey: two tubes, from -3 to 0 and from 2 to 3, and the balls at -3
  // and 3 and at 0 and 2, the first to reach them; the red: its tube alone.
  EXPECT_EQ(mesh.parts[0].triangles.size(), 2u * 28u + 4u * 80u);
  EXPECT_EQ(mesh.parts[1].triangles.size(), 28u);
  expectClosed(mesh);
}

// A base is a closed box of its own, in grey, under the lowest point.
TEST(MeshScene, ABaseIsAClosedPlateUnderTheMesh) {
  DrawnScene scene;
  Point3 a;
  Point3 b;
  b.set(2.0f, 1.0f, 3.0f);
  scene.lines.push_back({SceneLayer::kMeridian, {0, 0, 0}, 1.0f, {a, b}});
  MeshScene mesh = buildMeshScene(scene, 0.1f);
  const std::size_t triangles = mesh.triangleCount();
  addBase(mesh, 0.1);
  EXPECT_EQ(mesh.triangleCount(), triangles + 12);
  ASSERT_EQ(mesh.parts.size(), 2u);
  EXPECT_TRUE(mesh.parts[1].colour == kBaseColour);
  float lowest = 1e30f;
  for (const Point3& p : mesh.parts[1].vertices) lowest = std::min(lowest, p.z);
  EXPECT_NEAR(lowest, -0.12 - 0.3, 1e-6);
  expectClosed(mesh);
  MeshScene empty;
  addBase(empty, 0.1);
  EXPECT_EQ(empty.parts.size(), 0u);
}

TEST(MeshScene, TakesATwoHundredthOfTheCageAsItsTubesRadius) {
  DrawnScene scene;
  EXPECT_EQ(defaultTubeRadius(scene), 0.01f);
  Point3 a;
  Point3 b;
  b.set(2.0f, -8.0f, 1.0f);
  scene.lines.push_back({SceneLayer::kMeridian, {0, 0, 0}, 1.0f, {a, b}});
  EXPECT_EQ(defaultTubeRadius(scene), 8.0f / 200.0f);
  // A cage and guides apart: their sides added, the gap between left out.
  Point3 far;
  far.set(1e6f, 0.0f, 0.0f);
  Point3 farther;
  farther.set(1e6f + 4.0f, 0.0f, 0.0f);
  scene.lines.push_back({SceneLayer::kAxes, {1, 0, 0}, 3.0f, {far, farther}});
  EXPECT_EQ(defaultTubeRadius(scene), static_cast<float>((8.0 + 4.0) / 200.0));
}

}  // namespace
