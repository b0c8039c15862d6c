/*
 * Builds a camera's two matrices, by either of two routes, and carries scene points through them
 * to pixels. lookAtPerspective works in double throughout, while viewProjectionOf takes float
 * matrices and widens them. A point then goes through toClip, and toWindow divides it by w. A
 * segment has to pass clipSegment between those two steps, while its ends are still undivided,
 * because an end at or behind the eye has no usable w. The functions share no state: each result
 * depends on the arguments alone.
 */
#include "outputs/view_projection.h"

#include <cmath>

#include "scene/look_at.h"

namespace {

using Matrix = std::array<double, 16>;

// Column-major, as GL: element (row, column) at column * 4 + row.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      // The product applies b first and a second, so the order of the arguments matters.
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      m[c * 4 + r] = sum;
    }
  }
  return m;
}

// The part of the segment where d(t) = da + t (db - da) >= 0.
bool keepNonNegative(double da, double db, double& t0, double& t1) {
  if (da < 0.0 && db < 0.0) return false;
  if (da >= 0.0 && db >= 0.0) return true;
  // The signs differ here, so da - db is never zero. With da = -1 and db = 3, t is 0.25 and t0
  // rises to it; with da = 3 and db = -1, t is 0.75 and t1 falls to it.
  const double t = da / (da - db);
  if (da < 0.0) {
    if (t > t0) t0 = t;
  } else if (t < t1) {
    t1 = t;
  }
  // t0 and t1 carry over from plane to plane, so two planes can leave nothing between them. Equal
  // values keep a single point.
  return t0 <= t1;
}

ClipPoint lerp(const ClipPoint& a, const ClipPoint& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
          a.w + t * (b.w - a.w)};
}

}  // namespace

ViewProjection lookAtPerspective(Point3 eye, Point3 target, Point3 up, double fovyDegrees,
                                 double aspect, double nearPlane, double farPlane, int width,
                                 int height) {
  const double from[3] = {eye.x, eye.y, eye.z};
  const double to[3] = {target.x, target.y, target.z};
  const double upward[3] = {up.x, up.y, up.z};
  const Matrix rotation = lookAtRotation<double>(from, to, upward);
  Matrix translation{};
  translation[0] = translation[5] = translation[10] = translation[15] = 1.0;
  translation[12] = -eye.x;
  translation[13] = -eye.y;
  translation[14] = -eye.z;

  ViewProjection view;
  // The translation acts first: it brings the eye to the origin, about which the rotation then
  // turns the scene.
  view.modelView = multiply(rotation, translation);
  view.projection = perspectiveMatrix(fovyDegrees, aspect, nearPlane, farPlane);
  view.width = width;
  view.height = height;
  return view;
}

ViewProjection viewProjectionOf(const SceneCamera& camera, const ScreenLens& lens, int width,
                                int height) {
  const double eye[3] = {camera.eye.x, camera.eye.y, camera.eye.z};
  const double target[3] = {camera.target.x, camera.target.y, camera.target.z};
  const double up[3] = {camera.up.x, camera.up.y, camera.up.z};
  const Matrix4<float> modelView = glLookAtMatrix(eye, target, up);
  const Matrix4<float> projection =
      glPerspectiveMatrix(lens.fieldOfViewDegrees, lens.aspect, lens.nearPlane, lens.farPlane);
  ViewProjection view;
  for (int i = 0; i < 16; ++i) {
    // Float to double is exact, so the rounding of the float matrices is kept as it was.
    view.modelView[i] = modelView[i];
    view.projection[i] = projection[i];
  }
  view.width = width;
  view.height = height;
  return view;
}

ClipPoint toClip(const ViewProjection& view, Point3 p) {
  const double in[4] = {p.x, p.y, p.z, 1.0};
  double eyeSpace[4];
  double clip[4];
  for (int r = 0; r < 4; ++r) {
    eyeSpace[r] = 0.0;
    for (int k = 0; k < 4; ++k) eyeSpace[r] += view.modelView[k * 4 + r] * in[k];
  }
  for (int r = 0; r < 4; ++r) {
    clip[r] = 0.0;
    for (int k = 0; k < 4; ++k) clip[r] += view.projection[k * 4 + r] * eyeSpace[k];
  }
  return {clip[0], clip[1], clip[2], clip[3]};
}

WindowPoint toWindow(const ViewProjection& view, const ClipPoint& c) {
  const double x = c.x / c.w;
  const double y = c.y / c.w;
  // At width 800, x = 0 gives 400. At height 600, y = 1 gives 0, the top row, and y = -1 gives
  // 600.
  return {(x + 1.0) * 0.5 * view.width, view.height - (y + 1.0) * 0.5 * view.height};
}

bool clipSegment(ClipPoint& a, ClipPoint& b, double margin) {
  double t0 = 0.0;
  double t1 = 1.0;
  // Near and far, then the four sides: each a plane d = 0 with d >= 0 kept.
  const bool kept = keepNonNegative(a.z + a.w, b.z + b.w, t0, t1) &&
                    keepNonNegative(a.w - a.z, b.w - b.z, t0, t1) &&
                    keepNonNegative(margin * a.w + a.x, margin * b.w + b.x, t0, t1) &&
                    keepNonNegative(margin * a.w - a.x, margin * b.w - b.x, t0, t1) &&
                    keepNonNegative(margin * a.w + a.y, margin * b.w + b.y, t0, t1) &&
                    keepNonNegative(margin * a.w - a.y, margin * b.w - b.y, t0, t1);
  // On false, a and b are left as they came.
  if (!kept) return false;
  // Both ends are worked out before either is overwritten, since t0 and t1 are fractions of the
  // original segment.
  const ClipPoint from = lerp(a, b, t0);
  const ClipPoint to = lerp(a, b, t1);
  a = from;
  b = to;
  return true;
}

// The first two tests already imply w >= 0; the last one rules out w = 0, by which toWindow would
// divide.
bool inDepthRange(const ClipPoint& c) { return c.z + c.w >= 0.0 && c.w - c.z >= 0.0 && c.w > 0.0; }
