// The look-at rotation and the perspective as GLU makes them, exact where
// the arithmetic is: eyes on an axis give rotations of whole numbers, in
// float and in double alike.
#include "scene/look_at.h"

#include <gtest/gtest.h>

namespace {

struct AxisEye {
  const char* name;
  double eye[3];
  double up[3];
  // Rows of the rotation: side, true up, backward.
  double rows[3][3];
};

class LookAtRotation : public testing::TestWithParam<AxisEye> {};

template <typename Real>
void expectRows(const Matrix4<Real>& m, const double (&rows)[3][3]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(m[c * 4 + r], static_cast<Real>(rows[r][c])) << "row " << r << " column " << c;
    }
    EXPECT_EQ(m[12 + r], Real(0));
    EXPECT_EQ(m[r * 4 + 3], Real(0));
  }
  EXPECT_EQ(m[15], Real(1));
}

TEST_P(LookAtRotation, TurnsTheViewOntoMinusZ) {
  const AxisEye& c = GetParam();
  const double origin[3] = {0, 0, 0};
  expectRows(lookAtRotation<double>(c.eye, origin, c.up), c.rows);
  expectRows(lookAtRotation<float>(c.eye, origin, c.up), c.rows);
}

// From +z the view needs no turn; from +x it is a quarter turn about y; from
// above with up along -z, a quarter turn about x. The eye's distance makes
// no difference.
INSTANTIATE_TEST_SUITE_P(
    AxisEyes, LookAtRotation,
    testing::Values(AxisEye{"FromZ", {0, 0, 10}, {0, 1, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                    AxisEye{"FromX", {2, 0, 0}, {0, 1, 0}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
                    AxisEye{
                        "FromAbove", {0, 5, 0}, {0, 0, -1}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}),
    [](const testing::TestParamInfo<AxisEye>& info) { return std::string(info.param.name); });

// The start eye (-1.6, 5, 2): GLU's float rotation is the double one
// rounded, to a float's precision, and both are orthonormal.
TEST(LookAt, FloatAndDoubleAgreeToAFloatsPrecision) {
  const double eye[3] = {-1.6f, 5, 2};
  const double origin[3] = {0, 0, 0};
  const double up[3] = {0, 1, 0};
  const Matrix4<double> wide = lookAtRotation<double>(eye, origin, up);
  const Matrix4<float> narrow = lookAtRotation<float>(eye, origin, up);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(narrow[i], wide[i], 1e-6) << i;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += wide[k * 4 + a] * wide[k * 4 + b];
      EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-15);
    }
  }
}

// Near 1 and far 3: depth terms of whole numbers; the x scale is the y
// scale over the aspect.
TEST(LookAt, PerspectiveAsGluPerspective) {
  const Matrix4<double> m = perspectiveMatrix(50.0, 2.0, 1.0, 3.0);
  EXPECT_EQ(m[10], -2.0);
  EXPECT_EQ(m[14], -3.0);
  EXPECT_EQ(m[11], -1.0);
  EXPECT_EQ(m[15], 0.0);
  EXPECT_EQ(m[0], m[5] / 2.0);
  EXPECT_NEAR(m[5], 2.1445069205095586, 1e-15);  // 1 / tan(25 degrees)
}

}  // namespace
