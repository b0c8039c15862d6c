/*
 * Checks projectTo3D(), which moves a point along a direction until its q is 0 and returns the
 * remaining x, y and z. Each coordinate is p minus p.q * v / v.q, and the results are compared
 * exactly to fix the rounding too.
 */
#include "geom/projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Point4 point(float x, float y, float z, float q) {
  Point4 p;
  p.set(x, y, z, q);
  return p;
}

void expectPoint(Point3 p, float x, float y, float z) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.z, z);
}

TEST(ProjectionTest, KnownProjections) {
  struct Case {
    const char* what;
    Point4 p, v;
    float x, y, z;
  };
  // In the first row x is 0 - 1 * 2 / 1 = -2; in the last it is 4 - 2 * 2 / 1 = 0, and likewise
  // for y and z.
  const Case cases[] = {
      {"unit q along the start vector", point(0, 0, 0, 1), point(2, 0, 0, 1), -2, 0, 0},
      {"a point with q = 0 stays", point(1, 2, 3, 0), point(0.3f, -7, 2, 0.1f), 1, 2, 3},
      {"along q the fourth coordinate is dropped", point(1.5f, -2, 3, 9), point(0, 0, 0, 1), 1.5f,
       -2, 3},
      {"a multiple of the direction meets the origin", point(4, -2, 6, 2), point(2, -1, 3, 1), 0, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectPoint(projectTo3D(c.p, c.v), c.x, c.y, c.z);
  }
}

TEST(ProjectionTest, TheDirectionItselfProjectsToTheOriginExactly) {
  const Point4 directions[] = {point(2, 0, 0, 1), point(0.1f, 0.7f, -0.3f, 1.3f),
                               point(-5, 3, 1e-3f, 1e-4f), point(1e20f, -1e20f, 3, 7)};
  for (const Point4& v : directions) {
    // The product of two floats is exact in double, so dividing by q again returns the coordinate
    // itself and the difference is exactly 0.
    expectPoint(projectTo3D(v, v), 0, 0, 0);
  }
}

TEST(ProjectionTest, EvaluatedInDoubleAndRoundedOnce) {
  const Point4 p = point(0.1f, 0.2f, 0.3f, 0.7f);
  // The q here is a float sum, so the expected values read it back from v.q instead of adding in
  // double.
  const Point4 v = point(0.3f, 1.1f, -0.9f, 0.7f + 0.1f);
  const Point3 r = projectTo3D(p, v);
  EXPECT_EQ(r.x, static_cast<float>(double{0.1f} - double{0.7f} * double{0.3f} / double{v.q}));
  EXPECT_EQ(r.y, static_cast<float>(double{0.2f} - double{0.7f} * double{1.1f} / double{v.q}));
  EXPECT_EQ(r.z, static_cast<float>(double{0.3f} - double{0.7f} * double{-0.9f} / double{v.q}));
}

TEST(ProjectionTest, ZeroQDirectionGivesIeeeValues) {
  const Point3 r = projectTo3D(point(0, 0, 0, 3), point(2, -1, 0, 0));
  // 3 * 2 / 0 is +infinity and is subtracted, hence the minus; for y the direction is negative and
  // the sign flips.
  EXPECT_EQ(r.x, -INFINITY);
  EXPECT_EQ(r.y, INFINITY);
  EXPECT_TRUE(std::isnan(r.z));  // 0 / 0
}

}  // namespace
