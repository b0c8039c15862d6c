#include "scene/screen_lens.h"

#include "scene/look_at.h"

ScreenPoint screenPoint(const SceneCamera& camera, const ScreenLens& lens, const SceneVertex& v) {
  const double eye[3] = {camera.eye.x, camera.eye.y, camera.eye.z};
  const double target[3] = {camera.target.x, camera.target.y, camera.target.z};
  const double up[3] = {camera.up.x, camera.up.y, camera.up.z};
  // gluLookAt's rotation: its rows are the side, the true up and the way
  // back from the target.
  const Matrix4<double> view = lookAtRotation<double>(eye, target, up);
  const Matrix4<double> projection =
      perspectiveMatrix(lens.fieldOfViewDegrees, lens.aspect, lens.nearPlane, lens.farPlane);
  const double d[3] = {v.x - eye[0], v.y - eye[1], v.z - eye[2]};
  auto along = [&](int row) {
    return view[row] * d[0] + view[4 + row] * d[1] + view[8 + row] * d[2];
  };
  const double depth = -along(2);
  ScreenPoint point;
  point.distance = depth;
  point.inDepth = depth >= lens.nearPlane && depth <= lens.farPlane;
  if (depth > 0.0) {
    point.x = projection[0] * along(0) / depth;
    point.y = projection[5] * along(1) / depth;
  }
  return point;
}
