/*
 * Builds the cones and the ball as indexed triangle meshes whose vertices are already in scene
 * coordinates. Each mesh first lists its vertices in a fixed order and then joins them by index,
 * so the index arithmetic depends on the order of the pushes. Neighbouring triangles share
 * vertices instead of repeating them, which keeps the surfaces closed.
 */
#include "scene/scene_solids.h"

#include <cmath>

#include "render/projection_overlay.h"
#include "view/scene_guide_sizes.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

Point3 point(double x, double y, double z) {
  Point3 p;
  p.set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  return p;
}

// The cone's local frame (tip along +z) turned as the frame turns it:
// glRotated(90, 0, 1, 0) for x, glRotated(-90, 1, 0, 0) for y.
Point3 placed(ConeAxis axis, float length, double x, double y, double z) {
  // The length is added along the axis after the turn: for x and length 2, the local tip (0, 0,
  // 0.5) becomes (2.5, 0, 0).
  switch (axis) {
    case ConeAxis::kX:
      return point(z + length, y, -x);
    case ConeAxis::kY:
      return point(x, z + length, -y);
    default:
      return point(x, y, z + length);
  }
}

}  // namespace

SceneSolid axisCone(ConeAxis axis, float length) {
  const double height = axis == ConeAxis::kX   ? kXConeHeight
                        : axis == ConeAxis::kY ? kYConeHeight
                                               : kZConeHeight;
  SceneSolid cone;
  for (int k = 0; k < kConeSlices; ++k) {
    const double angle = kTwoPi * k / kConeSlices;
    cone.vertices.push_back(
        placed(axis, length, kConeBase * std::cos(angle), kConeBase * std::sin(angle), 0.0));
  }
  // The ring takes indices 0 to 11, so the tip is 12 and the base's centre 13; the two pushes
  // below must keep this order.
  const int tip = kConeSlices;
  const int base = kConeSlices + 1;
  cone.vertices.push_back(placed(axis, length, 0.0, 0.0, height));
  cone.vertices.push_back(placed(axis, length, 0.0, 0.0, 0.0));
  for (int k = 0; k < kConeSlices; ++k) {
    // The remainder closes the ring: after point 11 comes point 0.
    const int next = (k + 1) % kConeSlices;
    cone.triangles.push_back({k, next, tip});
    cone.triangles.push_back({base, next, k});
  }
  return cone;
}

SceneSolid overlayBall(Point3 centre) {
  SceneSolid ball;
  auto add = [&ball, &centre](double x, double y, double z) {
    ball.vertices.push_back(point(centre.x + kOverlayBallRadius * x,
                                  centre.y + kOverlayBallRadius * y,
                                  centre.z + kOverlayBallRadius * z));
  };
  add(0.0, 0.0, 1.0);
  // The rings leave out polar angles 0 and pi, where a whole ring would collapse into one point;
  // each pole is a single vertex instead.
  for (int i = 1; i < kOverlayBallStacks; ++i) {
    const double polar = kPi * i / kOverlayBallStacks;
    for (int j = 0; j < kOverlayBallSlices; ++j) {
      const double angle = kTwoPi * j / kOverlayBallSlices;
      add(std::cos(angle) * std::sin(polar), std::sin(angle) * std::sin(polar), std::cos(polar));
    }
  }
  add(0.0, 0.0, -1.0);
  const int north = 0;
  // One north pole and 9 rings of 10 points come first, so the south pole is index 91.
  const int south = 1 + (kOverlayBallStacks - 1) * kOverlayBallSlices;
  auto ring = [](int i, int j) {
    // Rings count from 1 and j wraps: ring(1, 10) is ring(1, 0), index 1, and ring(9, 9) is 90.
    return 1 + (i - 1) * kOverlayBallSlices + j % kOverlayBallSlices;
  };
  for (int j = 0; j < kOverlayBallSlices; ++j) {
    ball.triangles.push_back({north, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i + 1 < kOverlayBallStacks; ++i) {
      ball.triangles.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      ball.triangles.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
    ball.triangles.push_back(
        {south, ring(kOverlayBallStacks - 1, j + 1), ring(kOverlayBallStacks - 1, j)});
  }
  return ball;
}
