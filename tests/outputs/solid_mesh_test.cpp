// The cones and the ball: closed, turned outward, with the toolkit's
// tessellation in the place the frame draws them.
#include "outputs/solid_mesh.h"
#include "scene/projection_overlay.h"
#include "scene/scene_guides.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

struct SolidCase {
  const char* name;
  SolidMesh solid;
  std::size_t vertices;
  std::size_t triangles;
  Point3 tipOrPole;  // the cone's tip, the ball's north pole
  double volume;     // of the tessellated solid
};

// Each directed edge once, and its reverse once: closed, every triangle
// turned the same way as its neighbours.
void expectClosed(const SolidMesh& solid) {
  std::map<std::pair<int, int>, int> directed;
  for (const auto& t : solid.triangles) {
    for (int i = 0; i < 3; ++i) ++directed[{t[i], t[(i + 1) % 3]}];
  }
  for (const auto& [edge, count] : directed) {
    EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
    EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
  }
}

// Positive when the triangles turn counter-clockwise seen from outside.
double signedVolume(const SolidMesh& solid) {
  double six = 0.0;
  for (const auto& t : solid.triangles) {
    const Point3& a = solid.vertices[t[0]];
    const Point3& b = solid.vertices[t[1]];
    const Point3& c = solid.vertices[t[2]];
    six += static_cast<double>(a.x) *
               (static_cast<double>(b.y) * c.z - static_cast<double>(b.z) * c.y) -
           static_cast<double>(a.y) *
               (static_cast<double>(b.x) * c.z - static_cast<double>(b.z) * c.x) +
           static_cast<double>(a.z) *
               (static_cast<double>(b.x) * c.y - static_cast<double>(b.y) * c.x);
  }
  return six / 6.0;
}

Point3 p(float x, float y, float z) {
  Point3 q;
  q.set(x, y, z);
  return q;
}

class Solids : public testing::TestWithParam<SolidCase> {};

TEST_P(Solids, AreClosedAndTurnedOutward) {
  const SolidCase& c = GetParam();
  EXPECT_EQ(c.solid.vertices.size(), c.vertices);
  EXPECT_EQ(c.solid.triangles.size(), c.triangles);
  expectClosed(c.solid);
  EXPECT_NEAR(signedVolume(c.solid), c.volume, 1e-7);
  bool found = false;
  for (const Point3& v : c.solid.vertices) {
    found =
        found || (std::abs(v.x - c.tipOrPole.x) < 1e-6f && std::abs(v.y - c.tipOrPole.y) < 1e-6f &&
                  std::abs(v.z - c.tipOrPole.z) < 1e-6f);
  }
  EXPECT_TRUE(found);
}

// freeglut's cone of 12 slices and 9 stacks: the base's centre and ring,
// then 10 rings up the side, the first on the base's ring again and the
// last the tip: 1 + 12 + 8 x 12 + 1 = 110 vertices. Its 10 strips make 24
// triangles each; the base's strip repeats the centre in every other one
// (12 left) and the top band the tip (12 left): 12 + 8 x 24 + 12 = 216.
constexpr std::size_t kConeVertices = 1 + 12 + 8 * 12 + 1;
constexpr std::size_t kConeTriangles = 12 + 8 * 24 + 12;
// The sphere of 10 slices and 10 stacks: the two poles and 9 rings of 10,
// 92 vertices; 10 strips of 20 triangles, of which those at the poles
// repeat the pole in every other one: 10 + 8 x 20 + 10 = 180.
constexpr std::size_t kBallVertices = 2 + 9 * 10;
constexpr std::size_t kBallTriangles = 10 + 8 * 20 + 10;

// A cone over a regular 12-gon of radius 0.1 (area 3 r^2) has the volume
// r^2 h (its bands' rings lie on it); the ball, a polyhedron of 10 slices
// and 10 stacks inside the sphere of 4/3 pi r^3 = 0.0041888, has 0.0038227
// (its tetrahedra from the centre, summed once in double).
INSTANTIATE_TEST_SUITE_P(
    Frame, Solids,
    testing::Values(SolidCase{"x", solidMesh(axisCone(ConeAxis::kX, 2)), kConeVertices,
                              kConeTriangles, p(2.5f, 0, 0), 0.01 * 0.5},
                    SolidCase{"y", solidMesh(axisCone(ConeAxis::kY, 2)), kConeVertices,
                              kConeTriangles, p(0, 2.6f, 0), 0.01 * 0.6},
                    SolidCase{"z", solidMesh(axisCone(ConeAxis::kZ, 2)), kConeVertices,
                              kConeTriangles, p(0, 0, 2.5f), 0.01 * 0.5},
                    SolidCase{"ball", solidMesh(overlayBall(p(-6, 0, 0))), kBallVertices,
                              kBallTriangles, p(-6, 0, 0.1f), 0.0038227}),
    [](const testing::TestParamInfo<SolidCase>& info) { return std::string(info.param.name); });

}  // namespace
