// The solids as freeglut 3.4 tessellates them: its vertices to the bit, its
// strips index for index, and its triangles turned outward.
#include "scene/solid_tessellation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

Point3 p(float x, float y, float z) {
  Point3 q;
  q.set(x, y, z);
  return q;
}

void expectBits(const Point3& actual, const Point3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
  EXPECT_EQ(std::signbit(actual.x), std::signbit(expected.x));
  EXPECT_EQ(std::signbit(actual.y), std::signbit(expected.y));
}

// Positive when the triangles turn counter-clockwise seen from outside.
double signedVolume(const SolidTessellation& t) {
  double six = 0.0;
  for (const auto& tri : t.triangles()) {
    const Point3& a = t.vertices[static_cast<std::size_t>(tri[0])];
    const Point3& b = t.vertices[static_cast<std::size_t>(tri[1])];
    const Point3& c = t.vertices[static_cast<std::size_t>(tri[2])];
    const double ax = a.x, ay = a.y, az = a.z;
    const double bx = b.x, by = b.y, bz = b.z;
    const double cx = c.x, cy = c.y, cz = c.z;
    six += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
  }
  return six / 6.0;
}

struct CountCase {
  const char* name;
  SolidTessellation solid;
  std::size_t vertices;
  int strips;
  int stripLength;
};

class Counts : public testing::TestWithParam<CountCase> {};

// Each strip goes once round (slices + 1 pairs, the first repeated) and
// makes two triangles a slice.
TEST_P(Counts, AreFreeglutsAndEveryStripClosesItsRing) {
  const CountCase& c = GetParam();
  const SolidTessellation& t = c.solid;
  EXPECT_EQ(t.vertices.size(), c.vertices);
  EXPECT_EQ(t.stripCount(), c.strips);
  EXPECT_EQ(t.stripLength, c.stripLength);
  EXPECT_EQ(t.triangles().size(), static_cast<std::size_t>(c.strips * (c.stripLength - 2)));
  for (int s = 0; s < t.stripCount(); ++s) {
    const int* v = t.strips.data() + static_cast<std::size_t>(s) * t.stripLength;
    EXPECT_EQ(v[t.stripLength - 2], v[0]) << "strip " << s;
    EXPECT_EQ(v[t.stripLength - 1], v[1]) << "strip " << s;
  }
  for (int i : t.strips) {
    ASSERT_GE(i, 0);
    ASSERT_LT(static_cast<std::size_t>(i), t.vertices.size());
  }
}

// A cone: the centre, the base's ring, stacks + 1 rings of the side; a
// strip for the base and one a stack. A sphere: the poles and stacks - 1
// rings; a strip a stack.
INSTANTIATE_TEST_SUITE_P(
    Solids, Counts,
    testing::Values(CountCase{"axisCone", coneTessellation(0.1f, 0.5f, 12, 9), 1 + 12 * 11, 10, 26},
                    CountCase{"ball", sphereTessellation(0.1f, 10, 10), 2 + 10 * 9, 10, 22},
                    CountCase{"oneStackCone", coneTessellation(1.0f, 2.0f, 3, 1), 1 + 3 * 3, 2, 8},
                    CountCase{"twoStackSphere", sphereTessellation(1.0f, 3, 2), 2 + 3, 2, 8},
                    CountCase{"noSlices", coneTessellation(1.0f, 1.0f, 0, 4), 0, 0, 0},
                    CountCase{"noStacks", coneTessellation(1.0f, 1.0f, 4, 0), 0, 0, 0},
                    CountCase{"oneStackSphere", sphereTessellation(1.0f, 4, 1), 0, 0, 0}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// Values read back from freeglut 3.4's own arrays. The circle runs
// clockwise from (1, 0) in float steps, so a quarter turn is not exactly
// on the axis; the radius steps down in float and ends at 2^-28 x 1.5, not
// at 0.
TEST(SolidTessellation, AxisConeHasFreeglutsFloats) {
  const SolidTessellation cone = coneTessellation(0.1f, 0.5f, 12, 9);
  expectBits(cone.vertices[0], p(0.0f, 0.0f, 0.0f));
  expectBits(cone.vertices[1], p(0x1.99999ap-4f, 0.0f, 0.0f));
  expectBits(cone.vertices[2], p(0x1.62b958p-4f, -0x1.99999ap-5f, 0.0f));
  expectBits(cone.vertices[4], p(-0x1.2c61e4p-28f, -0x1.99999ap-4f, 0.0f));
  // The side's first ring is the base's ring again.
  for (int j = 0; j < 12; ++j) expectBits(cone.vertices[13 + j], cone.vertices[1 + j]);
  expectBits(cone.vertices[121], p(0x1.8p-28f, 0.0f, 0.5f));
  expectBits(cone.vertices[124], p(-0x1.199bc4p-52f, -0x1.8p-28f, 0.5f));
  expectBits(cone.vertices[132], p(0x1.4c8dc8p-28f, 0x1.7ffff4p-29f, 0.5f));
}

TEST(SolidTessellation, BallHasFreeglutsFloats) {
  const SolidTessellation ball = sphereTessellation(0.1f, 10, 10);
  expectBits(ball.vertices[0], p(0.0f, 0.0f, 0x1.99999ap-4f));
  expectBits(ball.vertices[1], p(0x1.fa4b2p-6f, 0.0f, 0x1.858d82p-4f));
  expectBits(ball.vertices[2], p(0x1.99999ap-6f, -0x1.299782p-6f, 0x1.858d82p-4f));
  expectBits(ball.vertices[46], p(-0x1.99999ap-4f, 0x1.2c61e4p-27f, -0x1.2c61e4p-28f));
  expectBits(ball.vertices[91], p(0.0f, 0.0f, -0x1.99999ap-4f));
}

// The base's strip pairs the centre with each point of its ring, the
// sphere's first strip each point of the first ring with the pole; the
// sides pair a ring with the next.
TEST(SolidTessellation, StripsGoAsFreeglutsIndices) {
  const SolidTessellation cone = coneTessellation(0.1f, 0.5f, 12, 9);
  const int base[] = {0, 1, 0, 2, 0, 3};
  const int firstBand[] = {13, 25, 14, 26, 15, 27};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(cone.strips[k], base[k]);
    EXPECT_EQ(cone.strips[26 + k], firstBand[k]);
  }
  const SolidTessellation ball = sphereTessellation(0.1f, 10, 10);
  const int top[] = {1, 0, 2, 0, 3, 0};
  const int secondBand[] = {11, 1, 12, 2, 13, 3};
  const int bottom[] = {91, 81, 91, 82, 91, 83};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ball.strips[k], top[k]);
    EXPECT_EQ(ball.strips[22 + k], secondBand[k]);
    EXPECT_EQ(ball.strips[9 * 22 + k], bottom[k]);
  }
  // Every second triangle of a strip swaps its first two vertices.
  const auto triangles = cone.triangles();
  EXPECT_EQ(triangles[1], (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(triangles[24], (std::array<int, 3>{13, 25, 14}));
  EXPECT_EQ(triangles[25], (std::array<int, 3>{14, 25, 26}));
}

// A triangle turned inward would take its volume off. The cone's bands'
// rings lie on the cone, so its volume is the pyramid's over a 12-gon of
// area 3 r^2, r^2 h; the ball's polyhedron lies inside the sphere.
TEST(SolidTessellation, TrianglesTurnOutward) {
  EXPECT_NEAR(signedVolume(coneTessellation(0.1f, 0.5f, 12, 9)), 0.01 * 0.5, 1e-8);
  EXPECT_NEAR(signedVolume(coneTessellation(0.1f, 0.6f, 12, 9)), 0.01 * 0.6, 1e-8);
  EXPECT_NEAR(signedVolume(sphereTessellation(0.1f, 10, 10)), 0.0038227, 1e-7);
}

TEST(SolidTessellation, SolidsSizesAreTakenToFloat) {
  SceneSolid cone;
  cone.shape = SolidShape::kCone;
  cone.radius = 0.1;
  cone.height = 0.6;
  cone.slices = 12;
  cone.stacks = 9;
  const SolidTessellation fromScene = solidTessellation(cone);
  const SolidTessellation direct = coneTessellation(0.1f, 0.6f, 12, 9);
  ASSERT_EQ(fromScene.vertices.size(), direct.vertices.size());
  for (std::size_t k = 0; k < direct.vertices.size(); ++k) {
    expectBits(fromScene.vertices[k], direct.vertices[k]);
  }
  SceneSolid ball;
  ball.shape = SolidShape::kSphere;
  ball.radius = 0.1;
  ball.slices = 10;
  ball.stacks = 10;
  expectBits(solidTessellation(ball).vertices[0], p(0.0f, 0.0f, 0.1f));
}

}  // namespace
