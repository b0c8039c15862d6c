/*
 * Checks the 5x5 float matrix and the four-coordinate point that is pushed through it as a column.
 * The matrix tests cover addressing, the identity and the exact order and rounding of the sums in
 * multiply(). The point tests cover the conversion to and from a column and require the shorter
 * pushThroughColumn() to agree with pushThrough() in every bit.
 */
#include "geom/matrix5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "geom/point4.h"

namespace {

// A matrix with 25 distinct, non-trivial elements, some negative.
Matrix5 sampleMatrix() {
  Matrix5 m;
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      // Gives 1 at (1, 1), -2 at (1, 5) and 5 at (5, 5). Quarters of small integers are exact in
      // float, so multiplying by the identity must return them unchanged.
      m.setElement(r, c, static_cast<float>(r * 7 - c * 3) / 4.0f);
    }
  }
  return m;
}

Matrix5 identity() {
  Matrix5 m;
  m.setIdentity();
  return m;
}

void expectEqualMatrices(const Matrix5& expected, const Matrix5& actual) {
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      EXPECT_EQ(expected.element(r, c), actual.element(r, c))
          << "element (" << r << ", " << c << ")";
    }
  }
}

TEST(Matrix5Test, ElementsAreAddressedRowByRowFromOne) {
  Matrix5 m;
  m.setZero();
  m.setElement(1, 2, 7.5f);
  EXPECT_EQ(m.element(1, 2), 7.5f);
  // The mirrored element must still be 0, which would fail if rows and columns were swapped.
  EXPECT_EQ(m.element(2, 1), 0.0f);
  m.addToElement(1, 2, 0.25f);
  EXPECT_EQ(m.element(1, 2), 7.75f);
}

TEST(Matrix5Test, IdentityHasOnesOnTheDiagonalOnly) {
  Matrix5 m = sampleMatrix();
  m.setIdentity();
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      EXPECT_EQ(m.element(r, c), r == c ? 1.0f : 0.0f);
    }
  }
}

TEST(Matrix5Test, IdentityIsNeutralOnBothSides) {
  const Matrix5 m = sampleMatrix();
  expectEqualMatrices(m, multiply(identity(), m));
  expectEqualMatrices(m, multiply(m, identity()));
}

TEST(Matrix5Test, NegativeZeroComesBackPositiveThroughTheIdentity) {
  Matrix5 m = identity();
  m.setElement(2, 3, -0.0f);
  const Matrix5 product = multiply(identity(), m);
  // Adding -0 to +0 gives +0, so the sign is lost in the sum. An equality check could not see
  // this, since the two zeros compare equal.
  EXPECT_FALSE(std::signbit(product.element(2, 3)));
}

TEST(Matrix5Test, ProductIsNotCommutative) {
  Matrix5 translateX = identity();  // T: x + 1
  translateX.setElement(1, 5, 1.0f);
  Matrix5 doubleX = identity();  // S: 2x
  doubleX.setElement(1, 1, 2.0f);

  // Row 1 of the left factor meets column 5 of the right one: 2 * 1 = 2 here, and 1 * 0 + 1 * 1 =
  // 1 in the other order. The right-hand factor acts first.
  EXPECT_EQ(multiply(doubleX, translateX).element(1, 5), 2.0f);  // translate, then scale
  EXPECT_EQ(multiply(translateX, doubleX).element(1, 5), 1.0f);  // scale, then translate
}

TEST(Matrix5Test, TermsAreSummedInAscendingOrderInFloat) {
  // Row 1 of a picks column 1 of b term by term: 1e8 + (-1e8) + 1 is 1 when
  // summed from j = 1 up, but 0 in descending order (1e8 swallows the 1).
  Matrix5 a;
  a.setZero();
  a.setElement(1, 1, 1.0f);
  a.setElement(1, 2, 1.0f);
  a.setElement(1, 3, 1.0f);
  Matrix5 b;
  b.setZero();
  b.setElement(1, 1, 1e8f);
  b.setElement(2, 1, -1e8f);
  b.setElement(3, 1, 1.0f);
  EXPECT_EQ(multiply(a, b).element(1, 1), 1.0f);
}

TEST(Matrix5Test, EveryProductIsRoundedToFloatBeforeItIsAdded) {
  // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11 in float, which the
  // first term cancels exactly. Kept in double, or fused into a multiply-add,
  // the product would leave 2^-24 behind.
  const float onePlus = 1.0f + std::ldexp(1.0f, -12);
  const float square = 1.0f + std::ldexp(1.0f, -11);
  Matrix5 a;
  a.setZero();
  // The first term is -(1 + 2^-11) and the second is onePlus squared, so their sum is 0 only if
  // the square was rounded before the addition.
  a.setElement(1, 1, -1.0f);
  a.setElement(1, 2, onePlus);
  Matrix5 b;
  b.setZero();
  b.setElement(1, 1, square);
  b.setElement(2, 1, onePlus);
  EXPECT_EQ(multiply(a, b).element(1, 1), 0.0f);
}

TEST(Point4Test, ColumnRoundTrip) {
  Point4 p;
  p.set(1, 2, 3, 4);
  const Matrix5 column = p.toColumn();
  // The fifth entry is 1, not a coordinate: it is what lets column 5 of a matrix add its offsets
  // to the point.
  const float expectedColumn[5] = {1, 2, 3, 4, 1};
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) {
      EXPECT_EQ(column.element(r, c), c == 1 ? expectedColumn[r - 1] : 0.0f);
    }
  }
  Point4 back;
  back.fromColumn(column);
  EXPECT_EQ(back.x, 1.0f);
  EXPECT_EQ(back.y, 2.0f);
  EXPECT_EQ(back.z, 3.0f);
  EXPECT_EQ(back.q, 4.0f);
}

// The sample has 8 at (5, 1) rather than 1, so the test also shows that the coordinates are not
// divided by the fifth entry.
TEST(Point4Test, FromColumnReadsOnlyRowsOneToFourOfColumnOne) {
  Matrix5 m = sampleMatrix();
  Point4 p;
  p.fromColumn(m);
  EXPECT_EQ(p.x, m.element(1, 1));
  EXPECT_EQ(p.y, m.element(2, 1));
  EXPECT_EQ(p.z, m.element(3, 1));
  EXPECT_EQ(p.q, m.element(4, 1));
}

TEST(Point4Test, PushingTheOriginThroughATranslationGivesTheOffsets) {
  Matrix5 m = identity();
  m.setElement(1, 5, 1.0f);
  m.setElement(2, 5, 2.0f);
  m.setElement(3, 5, 3.0f);
  m.setElement(4, 5, 4.0f);
  // All four coordinates are 0, so only column 5 times the fifth entry of 1 contributes.
  const Point4 moved = pushThrough(m, Point4{});
  EXPECT_EQ(moved.x, 1.0f);
  EXPECT_EQ(moved.y, 2.0f);
  EXPECT_EQ(moved.z, 3.0f);
  EXPECT_EQ(moved.q, 4.0f);
}

// The column-only push must give pushThrough's bits, including where only
// the order of the rounded sums tells them apart.
TEST(Point4Test, ColumnOnlyPushMatchesTheFullProductBitForBit) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Point4 point;
    float translation;  // into rows 1 to 4 of column 5
  };
  const Case cases[] = {
      {"ordinary values", {1.5f, -2.25f, 3.0f, 0.1f}, 0.7f},
      {"negative zeros, which a sum from +0 turns positive", {-0.0f, -0.0f, -0.0f, -0.0f}, -0.0f},
      {"sums that cancel", {1e20f, -1e20f, 1.0f, -1.0f}, 3.0f},
      {"an infinity", {kInf, 1.0f, 2.0f, 3.0f}, 0.0f},
      {"a NaN", {0.5f, kNaN, 2.0f, 3.0f}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix5 m = sampleMatrix();
    // Each row gets its own offset, for instance 0.7, 1.4, 2.1 and 2.8, so that mixed-up rows
    // would show.
    for (int r = 1; r <= 4; ++r) m.setElement(r, 5, c.translation * static_cast<float>(r));
    const Point4 full = pushThrough(m, c.point);
    const Point4 column = pushThroughColumn(m, c.point);
    // Compares bytes because == would reject equal NaNs and accept zeros of different sign.
    EXPECT_EQ(std::memcmp(&full, &column, sizeof full), 0);
  }
}

}  // namespace
