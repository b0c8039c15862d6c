/*
 * Checks the camera's start state, distance, orbit, pan and zoom through its public fields and the
 * yaw and pitch accessors. Each test starts from the same initialized camera, and the calls inside
 * a test build on one another, so their order matters. Orbit derives the eye from the angles and
 * the current distance, while pan and zoom move the eye directly. Exact comparisons pin where a
 * value is rounded to float; tolerances are used where trigonometry or a rounded constant comes
 * in.
 */
#include "view/orbit_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geom/angle.h"

namespace {

// pi/2 - 0.01 from the float pi, in double, and the float it is stored as.
constexpr double kPitchLimit = 1.5607963705062866;
constexpr float kClampedPitch = 1.5607964f;

// The start eye (-1.6, 5, 2) lies at this distance from the origin target.
constexpr float kStartDistance = 5.61783f;

class OrbitCameraTest : public ::testing::Test {
 protected:
  void SetUp() override { camera.initialize(); }

  // Where the current angles put the eye at distance r from the target.
  Point3 eyeFromAngles(double r) const {
    // The angles are widened first, so the sines, cosines and products are formed in double and
    // only the final casts round.
    const double yaw = camera.yaw();
    const double pitch = camera.pitch();
    Point3 p;
    // The two minus signs fix the orientation: a negative pitch lifts the eye above the target,
    // and a yaw of -pi/2 at zero pitch puts it on +z.
    p.set(static_cast<float>(camera.target.x + r * std::cos(pitch) * std::cos(yaw)),
          static_cast<float>(camera.target.y - r * std::sin(pitch)),
          static_cast<float>(camera.target.z - r * std::cos(pitch) * std::sin(yaw)));
    return p;
  }

  // Exact on purpose: a refused zoom must leave the eye as it was, and a tolerance would hide a
  // tiny move.
  void expectEyeUnchanged(const Point3& before) const {
    EXPECT_EQ(camera.eye.x, before.x);
    EXPECT_EQ(camera.eye.y, before.y);
    EXPECT_EQ(camera.eye.z, before.z);
  }

  OrbitCamera camera;
};

// SetUp has already initialized the camera, so the eye, both flags and the angles are disturbed
// first; otherwise a second initialize that skipped one of them would still pass.
TEST_F(OrbitCameraTest, StartValues) {
  camera.eye.set(9, 9, 9);
  camera.showGrid = 1;
  camera.showAxes = 0;
  camera.orbit(100, 100);
  camera.initialize();

  EXPECT_EQ(camera.eye.x, -1.6f);
  EXPECT_EQ(camera.eye.y, 5.0f);
  EXPECT_EQ(camera.eye.z, 2.0f);
  EXPECT_EQ(camera.target.x, 0.0f);
  EXPECT_EQ(camera.target.y, 0.0f);
  EXPECT_EQ(camera.target.z, 0.0f);
  EXPECT_EQ(camera.up.x, 0.0f);
  EXPECT_EQ(camera.up.y, 1.0f);
  EXPECT_EQ(camera.up.z, 0.0f);
  EXPECT_EQ(camera.showGrid, 0);
  EXPECT_EQ(camera.showAxes, 1);
  EXPECT_EQ(camera.yaw(), -2.2f);
  EXPECT_EQ(camera.pitch(), -1.1f);
}

TEST_F(OrbitCameraTest, DistanceSumsFloatSquaresAndTakesTheRootInDouble) {
  // 1.6f squared is 2.56000018; the partial sums 27.5600002 and 31.5600002
  // are floats.
  const float sum = (1.6f * 1.6f + 25.0f) + 4.0f;
  EXPECT_EQ(camera.distance(), static_cast<float>(std::sqrt(double{sum})));
  EXPECT_NEAR(camera.distance(), kStartDistance, 1e-5);

  // The offset is (3, 4, 0), so the root is exactly 5. It also shows that the distance is measured
  // from the target, not from the origin.
  camera.target.set(1, 2, 3);
  camera.eye.set(4, 6, 3);
  EXPECT_EQ(camera.distance(), 5.0f);
}

// The start eye (-1.6, 5, 2) does not quite match the start angles. An orbit by zero pixels still
// recomputes the eye from them, so it shifts by about 0.1 in x while the distance stays.
TEST_F(OrbitCameraTest, FirstOrbitPutsTheEyeWhereTheStartAnglesSay) {
  camera.orbit(0, 0);

  EXPECT_EQ(camera.yaw(), -2.2f);
  EXPECT_EQ(camera.pitch(), -1.1f);
  EXPECT_NEAR(camera.eye.x, -1.50, 0.005);
  EXPECT_NEAR(camera.eye.y, 5.01, 0.005);
  EXPECT_NEAR(camera.eye.z, 2.06, 0.005);
  EXPECT_NEAR(camera.distance(), kStartDistance, 1e-5);
  EXPECT_EQ(camera.target.x, 0.0f);
}

TEST_F(OrbitCameraTest, OrbitTurns200PixelsPerRadianKeepingTheDistance) {
  // -1.1 + 0.5 stays well inside the pitch limit (-1.1 - 0.5 would not).
  camera.orbit(200, 100);

  // 200 pixels add 1 radian and 100 add 0.5, giving about -1.2 and -0.6. The sum is formed in
  // double from the stored float and rounded once.
  EXPECT_EQ(camera.yaw(), static_cast<float>(double{-2.2f} + 1.0));
  EXPECT_EQ(camera.pitch(), static_cast<float>(double{-1.1f} + 0.5));
  const Point3 expected = eyeFromAngles(camera.distance());
  EXPECT_NEAR(camera.eye.x, expected.x, 1e-6);
  EXPECT_NEAR(camera.eye.y, expected.y, 1e-6);
  EXPECT_NEAR(camera.eye.z, expected.z, 1e-6);
  EXPECT_NEAR(camera.distance(), kStartDistance, 1e-5);
}

TEST_F(OrbitCameraTest, ZeroAnglesPutTheEyeOnPlusXAndAQuarterTurnOnPlusZ) {
  // 440 and 220 pixels cancel the start angles -2.2 and -1.1.
  camera.orbit(2.2f * 200, 1.1f * 200);
  EXPECT_NEAR(camera.yaw(), 0.0, 1e-6);
  EXPECT_NEAR(camera.pitch(), 0.0, 1e-6);
  EXPECT_NEAR(camera.eye.x, kStartDistance, 1e-4);
  EXPECT_NEAR(camera.eye.y, 0.0, 1e-4);
  EXPECT_NEAR(camera.eye.z, 0.0, 1e-4);

  // About -314.159 pixels. The fraction counts: a whole 314 would leave x about 0.004 off, beyond
  // the tolerance.
  camera.orbit(-kPiFloat / 2 * 200, 0);  // yaw -pi/2
  EXPECT_NEAR(camera.eye.x, 0.0, 1e-4);
  EXPECT_NEAR(camera.eye.z, kStartDistance, 1e-4);
}

TEST_F(OrbitCameraTest, PitchClampsAtTheFloatOfTheLimitAndLeavesItAtOnce) {
  camera.orbit(0, 600);  // -1.1 + 3 is past the limit
  EXPECT_EQ(camera.pitch(), kClampedPitch);
  EXPECT_EQ(kClampedPitch, static_cast<float>(kPitchLimit));
  // The float lies above the double limit, yet it is the value kept.
  EXPECT_GT(double{kClampedPitch}, kPitchLimit);
  EXPECT_NEAR(camera.eye.y, -kStartDistance * std::sin(kPitchLimit), 1e-4);

  // Pushing on at the limit must not pile up, or the single pixel back below would not show at
  // once.
  camera.orbit(0, 50);
  EXPECT_EQ(camera.pitch(), kClampedPitch);

  camera.orbit(0, -1);
  EXPECT_EQ(camera.pitch(), static_cast<float>(double{kClampedPitch} - 1.0 / 200));
  EXPECT_LT(camera.pitch(), kPitchLimit);
}

TEST_F(OrbitCameraTest, PitchClampsBelowAtTheNegatedFloat) {
  // -1.1 - 2 is past the lower limit.
  camera.orbit(0, -400);
  EXPECT_EQ(camera.pitch(), -kClampedPitch);
  EXPECT_GT(camera.eye.y, 0.0f);  // a negative pitch is above the target
  camera.orbit(0, 1);
  EXPECT_GT(camera.pitch(), -kPitchLimit);
}

TEST_F(OrbitCameraTest, YawHasNoBound) {
  const float fullTurnPixels = 2 * kPiFloat * 200;
  for (int i = 0; i < 10; ++i) {
    camera.orbit(fullTurnPixels, 0);
  }
  // Ten turns add about 62.83 to -2.2, so yaw ends near 60.63 instead of wrapping; the tolerance
  // leaves room for float rounding in each step.
  EXPECT_NEAR(camera.yaw(), -2.2 + 20 * 3.14159274, 1e-3);
}

TEST_F(OrbitCameraTest, PanMovesEyeAndTargetByTenthsAlongWorldAxes) {
  camera.pan(2, 0, 0);
  EXPECT_EQ(camera.target.x, 0.2f);
  EXPECT_EQ(camera.eye.x, -1.6f + 0.2f);
  EXPECT_EQ(camera.eye.y, 5.0f);
  EXPECT_EQ(camera.eye.z, 2.0f);

  camera.pan(0, -1, 0);
  EXPECT_EQ(camera.target.y, -0.1f);
  EXPECT_EQ(camera.eye.y, 5.0f - 0.1f);

  camera.pan(0, 0, 35);
  EXPECT_EQ(camera.target.z, 3.5f);
  EXPECT_EQ(camera.eye.z, 5.5f);

  EXPECT_EQ(camera.yaw(), -2.2f);
  EXPECT_EQ(camera.pitch(), -1.1f);
}

TEST_F(OrbitCameraTest, ZoomBoundsFromTheStartDistance) {
  struct Case {
    int percent;
    bool accepted;
    const char* why;
  };
  // The start distance is about 5.618: 82 % leaves about 1.011, 83 % about
  // 0.955; -9690 % gives about 549.98 and -9691 % about 550.04.
  const Case cases[] = {
      {82, true, "just above the near bound 1"},
      {83, false, "just below the near bound 1"},
      {100, false, "the eye would reach the target"},
      {150, false, "behind the target"},
      {0, true, "no move at all"},
      {-9690, true, "the largest enlargement, just below 550"},
      {-9691, false, "one percent more is past 550"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // An accepted zoom moves the eye, so every case has to start again from the start distance.
    camera.initialize();
    const Point3 before = camera.eye;
    camera.zoom(c.percent);
    // Zooming scales the distance: 82 % leaves 5.61783 * 0.18, about 1.011. For 150 % this is
    // about -2.81, whose size alone would be within bounds, yet the zoom is refused.
    const double expected = kStartDistance * (1.0 - c.percent / 100.0);
    if (c.accepted) {
      EXPECT_NEAR(camera.distance(), expected, expected * 1e-5);
    } else {
      expectEyeUnchanged(before);
    }
  }
}

TEST_F(OrbitCameraTest, ZoomMovesAlongTheLineToTheTarget) {
  camera.target.set(1, 1, 1);
  camera.eye.set(3, 5, -3);  // offset (2, 4, -4), distance 6
  // A quarter of the offset goes, leaving (1.5, 3, -3). These values are exact in float, hence the
  // exact comparisons.
  camera.zoom(25);
  EXPECT_EQ(camera.eye.x, 2.5f);
  EXPECT_EQ(camera.eye.y, 4.0f);
  EXPECT_EQ(camera.eye.z, -2.0f);

  camera.zoom(-100);  // away by the whole distance: offset (1.5, 3, -3), distance 4.5 to 9
  EXPECT_EQ(camera.eye.x, 4.0f);
  EXPECT_EQ(camera.eye.y, 7.0f);
  EXPECT_EQ(camera.eye.z, -5.0f);
  EXPECT_EQ(camera.distance(), 9.0f);
  EXPECT_EQ(camera.target.x, 1.0f);
}

TEST_F(OrbitCameraTest, ZoomRoundsEachCoordinateOnceFromDouble) {
  camera.zoom(10);
  EXPECT_EQ(camera.eye.x, static_cast<float>(double{-1.6f} - double{-1.6f} * 10 / 100.0));
  EXPECT_EQ(camera.eye.y, 4.5f);
  EXPECT_EQ(camera.eye.z, 1.8f);
}

TEST_F(OrbitCameraTest, OrbitAfterPanAndZoomTurnsAboutTheNewTargetAtTheNewDistance) {
  camera.pan(10, -20, 5);  // target (1, -2, 0.5)
  camera.zoom(50);
  const float distance = camera.distance();
  EXPECT_NEAR(distance, kStartDistance / 2, 1e-5);

  // Adds 0.2 to yaw and -0.15 to pitch, giving about -2.0 and -1.25, inside the pitch limit.
  camera.orbit(40, -30);
  EXPECT_NEAR(camera.distance(), distance, 1e-5);
  const Point3 expected = eyeFromAngles(distance);
  EXPECT_NEAR(camera.eye.x, expected.x, 1e-6);
  EXPECT_NEAR(camera.eye.y, expected.y, 1e-6);
  EXPECT_NEAR(camera.eye.z, expected.z, 1e-6);
  EXPECT_EQ(camera.target.x, 1.0f);
  EXPECT_EQ(camera.target.y, -2.0f);
  EXPECT_EQ(camera.target.z, 0.5f);
}

}  // namespace
