/*
 * Checks the 5x5 matrix that AffineBuilder accumulates in total, both element by element and by
 * pushing points through it. Each test calls reset() first, applies scales, translations or plane
 * rotations, and then compares with values worked out by hand. Most comparisons are exact, because
 * the tests pin down float rounding as well as the geometry. Elements are addressed from 1, with
 * the offsets in column 5 and the points treated as columns.
 */
#include "geom/affine_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geom/point4.h"

namespace {

// The float nearest pi/2, and its cosine in double rounded to float: the
// epsilon a quarter turn leaves behind.
constexpr float kHalfPi = 1.57079637f;
constexpr float kCosHalfPi = -4.37113883e-08f;

Point4 point(float x, float y, float z, float q) {
  Point4 p;
  p.set(x, y, z, q);
  return p;
}

Point4 apply(const AffineBuilder& builder, Point4 p) { return pushThrough(builder.total, p); }

// Compares exactly, with no tolerance, though a zero of either sign passes as 0.
void expectPoint(Point4 p, float x, float y, float z, float q) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.z, z);
  EXPECT_EQ(p.q, q);
}

// Looks at total only; the two builders may differ in work.
void expectSameTotals(const AffineBuilder& a, const AffineBuilder& b) {
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      EXPECT_EQ(a.total.element(r, c), b.total.element(r, c)) << "(" << r << ", " << c << ")";
    }
  }
}

TEST(AffineBuilderTest, ResetRestoresTheIdentityAndKeepsWork) {
  AffineBuilder builder;
  builder.reset();
  builder.scale(2, 3, 4, 5);
  builder.reset();
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      EXPECT_EQ(builder.total.element(r, c), r == c ? 1.0f : 0.0f);
    }
  }
  // The 5 is the q factor of the earlier scale, still in work because the second reset() touched
  // only total.
  EXPECT_EQ(builder.work.element(4, 4), 5.0f);
}

TEST(AffineBuilderTest, TranslateFillsColumnFive) {
  AffineBuilder builder;
  builder.reset();
  builder.translate(1, 2, 3, 4);
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      // The offsets 1 to 4 equal their row numbers, so column 5 is expected to hold r in rows 1 to
      // 4; the corner (5, 5) falls through to the diagonal's 1.
      const float expected = (c == 5 && r < 5) ? static_cast<float>(r) : (r == c ? 1.0f : 0.0f);
      EXPECT_EQ(builder.total.element(r, c), expected);
    }
  }
}

TEST(AffineBuilderTest, ScaleIsDiagonalAndKeepsTheOrigin) {
  AffineBuilder builder;
  builder.reset();
  builder.scale(2, 3, 4, 5);
  expectPoint(apply(builder, point(1, 1, 1, 1)), 2, 3, 4, 5);
  expectPoint(apply(builder, point(0, 0, 0, 0)), 0, 0, 0, 0);
  // The corner must stay 1, or a later translation would be scaled along with the points.
  EXPECT_EQ(builder.total.element(5, 5), 1.0f);
}

TEST(AffineBuilderTest, ZeroQFactorFlattensOntoQZero) {
  AffineBuilder builder;
  builder.reset();
  builder.scale(2, 3, 4, 0);
  // The input q of 7 is multiplied by 0, so it vanishes whatever its value.
  expectPoint(apply(builder, point(1, 1, 1, 7)), 2, 3, 4, 0);
}

// The origin shows the order: moved to 1 and then doubled it ends at x = 2, while doubled first it
// stays at 0 and then moves to 1.
TEST(AffineBuilderTest, LaterTransformsActAfterEarlierOnes) {
  AffineBuilder translateFirst;
  translateFirst.reset();
  translateFirst.translate(1, 0, 0, 0);
  translateFirst.scale(2, 1, 1, 1);
  expectPoint(apply(translateFirst, point(0, 0, 0, 0)), 2, 0, 0, 0);

  AffineBuilder scaleFirst;
  scaleFirst.reset();
  scaleFirst.scale(2, 1, 1, 1);
  scaleFirst.translate(1, 0, 0, 0);
  expectPoint(apply(scaleFirst, point(0, 0, 0, 0)), 1, 0, 0, 0);
}

TEST(AffineBuilderTest, ByVariantsUseTheFloatProducts) {
  AffineBuilder byFactor;
  byFactor.reset();
  // The first argument multiplies the four others: 2 times 1, 2, 3, 4 gives the 2, 4, 6, 8 of the
  // direct call.
  byFactor.scaleBy(2, 1, 2, 3, 4);
  AffineBuilder direct;
  direct.reset();
  direct.scale(2, 4, 6, 8);
  expectSameTotals(direct, byFactor);

  AffineBuilder zero;
  zero.reset();
  // A zero factor turns all four offsets into 0, so the total must remain the identity.
  zero.translateBy(0, 1, 2, 3, 4);
  AffineBuilder identity;
  identity.reset();
  expectSameTotals(identity, zero);
}

TEST(AffineBuilderTest, QuarterTurnInTheXYPlaneLeavesTheFloatCosine) {
  AffineBuilder builder;
  builder.reset();
  builder.rotatePlanes(kHalfPi, 1, 0, 0, 0, 0, 0);
  // The x axis goes to (cos, sin) and the y axis to (-sin, cos). The sine rounds to exactly 1, but
  // the cosine keeps its small remainder, because the float angle is not quite pi/2.
  expectPoint(apply(builder, point(1, 0, 0, 0)), kCosHalfPi, 1, 0, 0);
  expectPoint(apply(builder, point(0, 1, 0, 0)), -1, kCosHalfPi, 0, 0);
}

TEST(AffineBuilderTest, PlanesTurnInTheirFixedOrder) {
  // (1,2) first takes x to y, then (2,3) takes y to z; the other order would
  // leave the point on y.
  AffineBuilder builder;
  builder.reset();
  // The multipliers come in the order (1,2), (1,3), (1,4), (2,3), (2,4), (3,4), so the two ones
  // select the first and the fourth plane.
  builder.rotatePlanes(kHalfPi, 1, 0, 0, 1, 0, 0);
  const Point4 p = apply(builder, point(1, 0, 0, 0));
  // The cosine remainder is about 4.4e-8, so 1e-7 lets it pass while still catching a wrong axis.
  EXPECT_NEAR(p.x, 0.0f, 1e-7f);
  EXPECT_NEAR(p.y, 0.0f, 1e-7f);
  EXPECT_EQ(p.z, 1.0f);
  EXPECT_EQ(p.q, 0.0f);
}

TEST(AffineBuilderTest, EachPlaneTurnsAxisIToAxisJ) {
  struct Case {
    float m12, m13, m14, m23, m24, m34;
    Point4 from, to;
  };
  // One row per plane, with a single multiplier set: the point on axis i must land on axis j with
  // a positive sign, which fixes the direction of the turn as well as the plane.
  const Case cases[] = {
      {1, 0, 0, 0, 0, 0, point(1, 0, 0, 0), point(0, 1, 0, 0)},
      {0, 1, 0, 0, 0, 0, point(1, 0, 0, 0), point(0, 0, 1, 0)},
      {0, 0, 1, 0, 0, 0, point(1, 0, 0, 0), point(0, 0, 0, 1)},
      {0, 0, 0, 1, 0, 0, point(0, 1, 0, 0), point(0, 0, 1, 0)},
      {0, 0, 0, 0, 1, 0, point(0, 1, 0, 0), point(0, 0, 0, 1)},
      {0, 0, 0, 0, 0, 1, point(0, 0, 1, 0), point(0, 0, 0, 1)},
  };
  for (const Case& c : cases) {
    AffineBuilder builder;
    builder.reset();
    builder.rotatePlanes(kHalfPi, c.m12, c.m13, c.m14, c.m23, c.m24, c.m34);
    const Point4 p = apply(builder, c.from);
    EXPECT_NEAR(p.x, c.to.x, 1e-7f);
    EXPECT_NEAR(p.y, c.to.y, 1e-7f);
    EXPECT_NEAR(p.z, c.to.z, 1e-7f);
    EXPECT_NEAR(p.q, c.to.q, 1e-7f);
  }
}

TEST(AffineBuilderTest, AngleIsTheDoubleProductOfBaseAndMultiplier) {
  // With base 0.22f and multiplier 3 the float product is a different angle
  // from the exact one, and both its sine and cosine round differently.
  const float base = 0.22f;
  const double exactAngle = static_cast<double>(base) * 3.0;
  const double floatAngle = base * 3.0f;
  // Guards the test itself: if both angles gave the same float sine, the checks below could not
  // tell the two ways of multiplying apart.
  ASSERT_NE(static_cast<float>(std::sin(exactAngle)), static_cast<float>(std::sin(floatAngle)));

  AffineBuilder builder;
  builder.reset();
  builder.rotatePlanes(base, 3, 0, 0, 0, 0, 0);
  // For points as columns, the sine that carries x into y stands at (2, 1) and its negative at (1,
  // 2).
  EXPECT_EQ(builder.total.element(2, 1), static_cast<float>(std::sin(exactAngle)));
  EXPECT_EQ(builder.total.element(1, 1), static_cast<float>(std::cos(exactAngle)));
  EXPECT_EQ(builder.total.element(1, 2), -static_cast<float>(std::sin(exactAngle)));
}

TEST(AffineBuilderTest, ZeroAnglesLeaveTheTotalAsItWas) {
  AffineBuilder before;
  before.reset();
  before.translate(1, -2, 3, -4);
  before.scale(0.5f, 3, -1, 2);
  // The angle is base times multiplier, so it has to vanish whether the base is zero or all six
  // multipliers are.
  for (const bool zeroBase : {true, false}) {
    // Works on a copy, so both passes start from the same mixed translation and scale.
    AffineBuilder after = before;
    if (zeroBase) {
      after.rotatePlanes(0, 1, 2, 3, 4, 5, 6);
    } else {
      after.rotatePlanes(1.25f, 0, 0, 0, 0, 0, 0);
    }
    expectSameTotals(before, after);
  }
}

TEST(AffineBuilderTest, RotationsNeverMoveTheOrigin) {
  AffineBuilder builder;
  builder.reset();
  builder.rotatePlanes(0.7f, 1, -2, 3, 0.5f, 1, 2);
  expectPoint(apply(builder, point(0, 0, 0, 0)), 0, 0, 0, 0);
  // The last row must stay 0, 0, 0, 0, 1: it keeps the fifth component of every pushed point at 1.
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(builder.total.element(5, c), c == 5 ? 1.0f : 0.0f);
  }
}

}  // namespace
