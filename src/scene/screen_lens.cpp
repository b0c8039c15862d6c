#include "scene/screen_lens.h"

#include <cmath>

namespace {

struct Vector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

Vector difference(const Point3& a, const Point3& b) {
  return {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y,
          static_cast<double>(a.z) - b.z};
}

double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector normalised(const Vector& v) {
  const double length = std::sqrt(dot(v, v));
  if (length == 0.0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

ScreenPoint screenPoint(const SceneCamera& camera, const ScreenLens& lens, const SceneVertex& v) {
  // gluLookAt's frame: forward to the target, side and up square to it.
  const Vector forward = normalised(difference(camera.target, camera.eye));
  const Vector side = normalised(cross(forward, {camera.up.x, camera.up.y, camera.up.z}));
  const Vector up = cross(side, forward);
  const Vector d{v.x - camera.eye.x, v.y - camera.eye.y, v.z - camera.eye.z};
  const double depth = dot(d, forward);
  const double f = 1.0 / std::tan(lens.fieldOfViewDegrees * 3.141592653589793 / 360.0);
  ScreenPoint point;
  point.distance = depth;
  point.inDepth = depth >= lens.nearPlane && depth <= lens.farPlane;
  if (depth > 0.0) {
    point.x = f / lens.aspect * dot(d, side) / depth;
    point.y = f * dot(d, up) / depth;
  }
  return point;
}
