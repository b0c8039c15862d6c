/*
 * Checks the mapping from three angles to a point on the unit sphere in four dimensions, fetched
 * one coordinate at a time by an index from 1 (x) to 4 (q). Known points fix which angle drives
 * which axis, and the other tests cover rounding, independence from single angles, indices out of
 * range and the unit length.
 */
#include "geom/hyperspherical.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kHalfPi = 1.57079637f;
// cos of the float pi/2, in double, rounded to float.
constexpr float kCosHalfPi = -4.37113883e-08f;

struct Angles {
  float alpha, beta, gamma;
};

struct Expected {
  float x, y, z, q;
};

// Exact comparison, so the cosine remainders of a float quarter turn have to be listed as expected
// values.
void expectPoint(Angles a, Expected e) {
  EXPECT_EQ(hypersphericalCoordinate(1, a.alpha, a.beta, a.gamma), e.x);
  EXPECT_EQ(hypersphericalCoordinate(2, a.alpha, a.beta, a.gamma), e.y);
  EXPECT_EQ(hypersphericalCoordinate(3, a.alpha, a.beta, a.gamma), e.z);
  EXPECT_EQ(hypersphericalCoordinate(4, a.alpha, a.beta, a.gamma), e.q);
}

TEST(HypersphericalTest, KnownPoints) {
  struct Case {
    const char* what;
    Angles angles;
    Expected point;
  };
  // In the q axis row alpha is 0.8 on purpose: the sine of beta is 0, which wipes out x and y
  // whatever alpha is.
  const Case cases[] = {
      {"all angles zero: the pole", {0, 0, 0}, {0, 0, 1, 0}},
      {"beta and gamma a quarter turn: the x axis",
       {0, kHalfPi, kHalfPi},
       {1, 0, kCosHalfPi, kCosHalfPi}},
      {"beta zero, gamma a quarter turn: the q axis", {0.8f, 0, kHalfPi}, {0, 0, kCosHalfPi, 1}},
      {"alpha a quarter turn: the y axis",
       {kHalfPi, kHalfPi, kHalfPi},
       {kCosHalfPi, 1, kCosHalfPi, kCosHalfPi}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectPoint(c.angles, c.point);
  }
}

TEST(HypersphericalTest, ProductIsFormedInDoubleAndRoundedOnce) {
  const float a = 0.1f, b = 0.1f, g = 0.1f;
  // The reference keeps all three factors and their product in double and rounds only when it is
  // compared.
  const double expectedX = std::cos(double{a}) * std::sin(double{b}) * std::sin(double{g});
  EXPECT_EQ(hypersphericalCoordinate(1, a, b, g), static_cast<float>(expectedX));
  // Rounding each factor to float first gives another value for these angles.
  const float stepwise = static_cast<float>(std::cos(double{a})) *
                         static_cast<float>(std::sin(double{b})) *
                         static_cast<float>(std::sin(double{g}));
  // Shows that these angles do tell the two roundings apart, so the check above is not met by
  // accident.
  EXPECT_NE(hypersphericalCoordinate(1, a, b, g), stepwise);
}

TEST(HypersphericalTest, ZAndQDoNotDependOnAlpha) {
  for (const float alpha : {0.0f, 0.4f, 2.0f, -3.0f}) {
    // The reference also sets beta to 0, so this proves z independent of beta too; the one for q
    // keeps beta, on which q depends.
    EXPECT_EQ(hypersphericalCoordinate(3, alpha, 0.7f, 1.3f),
              hypersphericalCoordinate(3, 0, 0, 1.3f));
    EXPECT_EQ(hypersphericalCoordinate(4, alpha, 0.7f, 1.3f),
              hypersphericalCoordinate(4, 0, 0.7f, 1.3f));
  }
}

TEST(HypersphericalTest, IndexOutsideOneToFourGivesZero) {
  // Covers both neighbours of the valid range as well as a negative and a distant index.
  for (const int index : {0, 5, -1, 100}) {
    EXPECT_EQ(hypersphericalCoordinate(index, 0.1f, 0.2f, 0.3f), 0.0f) << index;
  }
}

TEST(HypersphericalTest, PointsLieOnTheUnitSphere) {
  for (const float alpha : {0.1f, 1.0f, 4.0f}) {
    for (const float beta : {0.2f, 1.4f, 3.0f}) {
      for (const float gamma : {0.3f, 1.7f, 5.5f}) {
        double sum = 0;
        for (int i = 1; i <= 4; ++i) {
          const double c = hypersphericalCoordinate(i, alpha, beta, gamma);
          sum += c * c;
        }
        // Each coordinate is rounded to float before it is squared, so the sum can miss 1 slightly
        // even though it is added in double.
        EXPECT_NEAR(sum, 1.0, 1e-6);
      }
    }
  }
}

}  // namespace
