/*
 * Moves an eye around, along with and towards its target. Orbiting rebuilds the eye from the
 * stored yaw and pitch, while pan and zoom move it directly and leave the angles alone, which
 * works because neither changes the direction from target to eye. Results are computed largely in
 * double and stored as float.
 */
#include "view/orbit_camera.h"

#include <cmath>

#include "app/shared_facts.h"
#include "geom/angle.h"
#include "geom/numeric.h"

namespace {

// pi/2 - 0.01 from the float pi, kept in double: the clamp compares the
// stored float pitch against this double.
constexpr double kPitchLimit = static_cast<double>(kPiFloat) / 2.0 - 0.01;

// Pixels per radian of orbit.
constexpr double kOrbitPixels = kPixelsPerRadian;

float addPixels(float angle, float pixels) {
  return static_cast<float>(angle + static_cast<double>(pixels) / kOrbitPixels);
}

// Stopping short of a quarter turn keeps cos(pitch) above zero, so the eye cannot pass over the
// pole or line up with the up axis.
float clampPitch(float pitch) {
  if (pitch > kPitchLimit) {
    pitch = static_cast<float>(kPitchLimit);
  }
  if (pitch < -kPitchLimit) {
    pitch = -static_cast<float>(kPitchLimit);
  }
  return pitch;
}

float towardTarget(float eye, float target, int percent) {
  // For eye 10, target 2 and 25 percent, the offset is 8 and the eye moves to 8.
  const double offset = static_cast<double>(eye) - static_cast<double>(target);
  return static_cast<float>(eye - offset * percent / 100.0);
}

}  // namespace

void OrbitCamera::initialize() {
  // The angles must fit the start eye, as the first orbit replaces it with the place they give,
  // here about (-1.50, 5.01, 2.06).
  yaw_ = -2.2f;
  pitch_ = -1.1f;
  eye.set(-1.6f, 5.0f, 2.0f);
  target.set(0.0f, 0.0f, 0.0f);
  up.set(0.0f, 1.0f, 0.0f);
  showGrid = 0;
  showAxes = 1;
}

float OrbitCamera::distance() const {
  float sum = square(eye.x - target.x);
  sum = sum + square(eye.y - target.y);
  sum = sum + square(eye.z - target.z);
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

void OrbitCamera::orbit(float dYaw, float dPitch) {
  // Measured before the eye changes, so that the orbit keeps its radius.
  const double r = distance();
  yaw_ = addPixels(yaw_, dYaw);
  pitch_ = clampPitch(addPixels(pitch_, dPitch));
  const double yaw = yaw_;
  const double pitch = pitch_;
  eye.x = static_cast<float>(target.x + r * std::cos(pitch) * std::cos(-yaw));
  eye.y = static_cast<float>(target.y + r * std::sin(-pitch));
  eye.z = static_cast<float>(target.z + r * std::cos(pitch) * std::sin(-yaw));
}

void OrbitCamera::pan(int dx, int dy, int dz) {
  const float tenthsX = static_cast<float>(dx) / 10.0f;
  const float tenthsY = static_cast<float>(dy) / 10.0f;
  const float tenthsZ = static_cast<float>(dz) / 10.0f;
  // The same shift for both keeps their offset, and so distance and angles; dx = 5 moves them 0.5.
  target.add(tenthsX, tenthsY, tenthsZ);
  eye.add(tenthsX, tenthsY, tenthsZ);
}

void OrbitCamera::zoom(int percent) {
  const double d = distance();
  const double next = d - percent * d / 100.0;
  // Written as a negated test so that a NaN distance is refused too. A negative percent moves away
  // from the target: -10 at distance 10 gives 11.
  if (!(next > kNearestDistance && next < kFarthestDistance)) {
    return;
  }
  eye.x = towardTarget(eye.x, target.x, percent);
  eye.y = towardTarget(eye.y, target.y, percent);
  eye.z = towardTarget(eye.z, target.z, percent);
}
