// Point3: a point, direction or colour of three-space, three floats.
// Every arithmetic step rounds to single precision.
#pragma once

#include <cmath>

struct Point3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  void set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }

  // Each sum is rounded to float on its own.
  void add(float dx, float dy, float dz) {
    x = x + dx;
    y = y + dy;
    z = z + dz;
  }
};

// A projection along a direction with q = 0, or one that overflows, gives
// infinities or NaN: such a point is never drawn.
inline bool isFinite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
