/*
 * Checks the small float helpers: squaring, integer powers and cutting a value to a number of
 * decimal digits. The tables concentrate on the edges, such as zero and negative exponents, values
 * a float cannot hold exactly, and values too large to cut.
 */
#include "geom/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumericTest, Square) {
  EXPECT_EQ(square(3.0f), 9.0f);
  EXPECT_EQ(square(-0.5f), 0.25f);
  EXPECT_EQ(square(0.1f), 0.1f * 0.1f);
}

TEST(NumericTest, Power) {
  struct Case {
    float x;
    int n;
    float expected;
  };
  // A zero exponent gives 1 even for base 0, a negative one gives the reciprocal, and so 0 to the
  // -1 is infinity.
  const Case cases[] = {
      {10, 2, 100},    {10, 0, 1},   {2, -2, 0.25f},    {0, 0, 1},
      {10, 10, 1e10f}, {-3, 3, -27}, {0, -1, INFINITY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(power(c.x, c.n), c.expected) << c.x << "^" << c.n;
  }
}

TEST(NumericTest, PowersOfTenAreExactUpToTenToTheTen) {
  // The reference runs in double. Ten to the tenth still fits a float exactly, since its odd part,
  // 5^10 = 9765625, is below 2^24.
  double exact = 1;
  for (int n = 0; n <= 10; ++n, exact *= 10) {
    EXPECT_EQ(static_cast<double>(power(10, n)), exact) << n;
  }
}

TEST(NumericTest, TruncateToCutsTowardZero) {
  struct Case {
    float value;
    int digits;
    float expected;
    const char* why;
  };
  // For 0.7 the scaled value is about 69.9999988, which cuts to 69. Rounded to float first it
  // would become 70, so these rows also demand that the product keeps more than float precision.
  const Case cases[] = {
      {3.14159f, 2, 3.14f, "ordinary value"},
      {2.0f, 2, 2.0f, "already cut"},
      {0.29f, 2, 0.28f, "the float 0.29 lies just below 0.29"},
      {0.7f, 2, 0.69f, "the float 0.7 lies just below 0.7"},
      {-2.56f, 1, -2.5f, "negative values are cut toward zero"},
      {7.9f, 0, 7.0f, "zero digits cut to an integer"},
      {-7.9f, 0, -7.0f, "zero digits, negative"},
      {0.0099f, 2, 0.0f, "just inside (-0.01, 0.01)"},
      {-0.0099f, 2, 0.0f, "just inside (-0.01, 0.01), negative"},
      {-1.6f, 2, -1.6f, "the start eye's x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncateTo(c.value, c.digits), c.expected) << c.why;
  }
}

TEST(NumericTest, TruncateToReturnsValuesItCannotCutUnchanged) {
  // 21474836 x 100 still fits a 32-bit int; the next float, 21474838, does not.
  EXPECT_EQ(truncateTo(21474836.0f, 2), 21474836.0f);
  const float unchanged[] = {21474838.0f, -21474838.0f, 1e30f, -3.4e38f, INFINITY, -INFINITY};
  for (const float v : unchanged) {
    EXPECT_EQ(truncateTo(v, 2), v) << v;
  }
  // A NaN is unequal even to itself, so it cannot go through the loop above.
  EXPECT_TRUE(std::isnan(truncateTo(std::numeric_limits<float>::quiet_NaN(), 2)));
}

}  // namespace
