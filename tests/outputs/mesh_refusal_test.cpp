// Meshes refused before they are written unsound: the frame's own cases
// (points left out, a cage of no extent) and the radius against the cage's
// size and the coordinates' magnitude, at their bounds exactly; then the
// built mesh's floats.
#include "outputs/mesh_refusal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/scene_builder.h"
#include "start_frame_scene.h"

namespace {

double largestCoordinate(const DrawnScene& scene) {
  double largest = 0.0;
  for (const DrawnLine& line : scene.lines) {
    for (const Point3& p : line.points) {
      largest =
          std::max({largest, std::abs(double{p.x}), std::abs(double{p.y}), std::abs(double{p.z})});
    }
  }
  for (const SolidMesh& solid : scene.solids) {
    for (const Point3& p : solid.vertices) {
      largest =
          std::max({largest, std::abs(double{p.x}), std::abs(double{p.y}), std::abs(double{p.z})});
    }
  }
  return largest;
}

TEST(MeshRefusal, TakesTheRadiiBetweenItsBoundsExactly) {
  const FrameScene frame = startFrameScene();
  const DrawnScene scene = drawnScene(frame);
  EXPECT_EQ(meshRefusal(frame, scene, defaultTubeRadius(scene)), "");
  const float widest = static_cast<float>(0.25 * cageSide(scene));
  EXPECT_EQ(meshRefusal(frame, scene, widest), "");
  const float wider = std::nextafter(widest, 1e9f);
  EXPECT_EQ(meshRefusal(frame, scene, wider).rfind("tubes of radius ", 0), 0u);
  EXPECT_NE(meshRefusal(frame, scene, wider).find("would swallow the cage"), std::string::npos);
  const float least = static_cast<float>(std::ldexp(largestCoordinate(scene), -20));
  const float atLeast = static_cast<double>(least) < std::ldexp(largestCoordinate(scene), -20)
                            ? std::nextafter(least, 1.0f)
                            : least;
  EXPECT_EQ(meshRefusal(frame, scene, atLeast), "");
  EXPECT_NE(meshRefusal(frame, scene, std::nextafter(atLeast, 0.0f)).find("are too thin"),
            std::string::npos);
}

// The frame leaves out what it cannot place; the cage may also be all one
// point, or not drawn at all.
TEST(MeshRefusal, RefusesACageLeftOutOrOfNoExtent) {
  FrameScene frame = startFrameScene();
  for (LineBlock& block : frame.blocks) {
    if (block.layer != SceneLayer::kMeridian) continue;
    block.vertexCount -= 3;
    break;
  }
  EXPECT_EQ(meshRefusal(frame, drawnScene(frame), 0.01f),
            "3 of the cage's 1800 points are beyond a float's range (the collection carries "
            "them past 3.4e38)");

  frame = startFrameScene();
  for (const LineBlock& block : frame.blocks) {
    if (block.layer != SceneLayer::kMeridian) continue;
    for (int k = 0; k < block.vertexCount; ++k) frame.vertices[block.firstVertex + k] = {};
  }
  EXPECT_EQ(meshRefusal(frame, drawnScene(frame), 0.01f),
            "the cage is collapsed to a point, so there is no figure to make");

  frame = startFrameScene();
  frame.angleStep = 0;
  for (LineBlock& block : frame.blocks) {
    if (block.layer == SceneLayer::kMeridian) block.vertexCount = 0;
  }
  EXPECT_EQ(meshRefusal(frame, drawnScene(frame), 0.01f),
            "no cage is drawn, so there is no figure to make");
}

MeshScene oneTriangle(Point3 a, Point3 b, Point3 c) {
  MeshScene mesh;
  mesh.parts.push_back({{0, 0, 0}, {a, b, c}, {a, a, a}, {{0u, 1u, 2u}}});
  return mesh;
}

TEST(MeshRefusal, RefusesABuiltMeshOfNothingOfNonFiniteOrOfFlatFacets) {
  Point3 o;
  Point3 x;
  x.set(1.0f, 0.0f, 0.0f);
  Point3 y;
  y.set(0.0f, 1.0f, 0.0f);
  EXPECT_EQ(builtMeshRefusal(oneTriangle(o, x, y)), "");
  EXPECT_EQ(builtMeshRefusal(MeshScene()), "the mesh would hold no facet");
  Point3 far;
  far.set(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
  EXPECT_EQ(builtMeshRefusal(oneTriangle(o, far, y)),
            "1 of the mesh's 1 facets would have corners beyond a float's range");
  // Corners on one line.
  Point3 a;
  a.set(1.0f, 1.0f, 0.0f);
  Point3 b;
  b.set(2.0f, 2.0f, 0.0f);
  EXPECT_EQ(builtMeshRefusal(oneTriangle(o, a, b)),
            "1 of the mesh's 1 facets would have no area in the file's floats");
}

// Six decimals cut toward zero, as lib3mf writes them: a facet a float keeps
// apart whose corners that cutting puts on one line, and one it keeps.
TEST(RoundedMeshRefusal, FindsFacetsTheFilesDecimalsFlatten) {
  Point3 o;
  o.set(0.0f, 0.0f, 0.0f);
  Point3 x;
  x.set(1.9e-6f, 0.0f, 0.0f);
  Point3 y;
  y.set(0.0f, 1.9e-6f, 0.0f);
  EXPECT_EQ(builtMeshRefusal(oneTriangle(o, x, y)), "");
  EXPECT_EQ(roundedMeshRefusal(oneTriangle(o, x, y), 6), "");
  // 0.9e-6 is cut to 0.
  y.set(0.0f, 0.9e-6f, 0.0f);
  EXPECT_EQ(builtMeshRefusal(oneTriangle(o, x, y)), "");
  EXPECT_EQ(roundedMeshRefusal(oneTriangle(o, x, y), 6),
            "1 of the mesh's 1 facets would have no area in the file's 6 decimals");
  // -0.9e-6 too, toward zero rather than down.
  y.set(0.0f, -0.9e-6f, 0.0f);
  EXPECT_NE(roundedMeshRefusal(oneTriangle(o, x, y), 6), "");
}

}  // namespace
