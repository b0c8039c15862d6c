/*
 * Slides a point along the direction until its q is 0; the direction's length cancels out.
 */
#include "projection.h"

namespace {

float projectComponent(float c, float q, float vc, float vq) {
  // Widening q first makes the product exact. c = 5, q = 2, vc = 3, vq = 4 gives 3.5.
  const double product = static_cast<double>(q) * vc;
  return static_cast<float>(c - product / vq);
}

}  // namespace

Point3 projectTo3D(Point4 point, Point4 direction) {
  Point3 result;
  result.set(projectComponent(point.x, point.q, direction.x, direction.q),
             projectComponent(point.y, point.q, direction.y, direction.q),
             projectComponent(point.z, point.q, direction.z, direction.q));
  return result;
}
