/*
 * Projects a scene vertex by turning its offset from the eye into view axes, then dividing by its
 * depth.
 */
#include "scene/screen_lens.h"

#include <cmath>

#include "scene/look_at.h"

ScreenPoint screenPoint(const SceneCamera& camera, const ScreenLens& lens, const SceneVertex& v) {
  const double eye[3] = {camera.eye.x, camera.eye.y, camera.eye.z};
  const double target[3] = {camera.target.x, camera.target.y, camera.target.z};
  const double up[3] = {camera.up.x, camera.up.y, camera.up.z};
  // The rows of gluLookAt's rotation: the side, the true up, the view's back.
  const Matrix4<double> m = lookAtRotation<double>(eye, target, up);
  const double d[3] = {v.x - eye[0], v.y - eye[1], v.z - eye[2]};
  double row[3] = {0.0, 0.0, 0.0};
  for (int r = 0; r < 3; ++r) {
    // The matrix is stored by columns, so row r, column c is at c * 4 + r.
    for (int c = 0; c < 3; ++c) row[r] += m[c * 4 + r] * d[c];
  }
  const double depth = -row[2];
  // Dividing by 360 halves the angle as well: 90 degrees gives f = 1.
  const double f = 1.0 / std::tan(lens.fieldOfViewDegrees * 3.141592653589793 / 360.0);
  ScreenPoint point;
  point.distance = depth;
  point.inDepth = depth >= lens.nearPlane && depth <= lens.farPlane;
  // At or behind the eye the division has no meaning, so x and y stay 0.
  if (depth > 0.0) {
    point.x = f / lens.aspect * row[0] / depth;
    point.y = f * row[1] / depth;
  }
  return point;
}
