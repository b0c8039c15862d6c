#include "per_vertex_meridian.h"

#include "affine/apply_collection.h"
#include "geom/angle.h"
#include "geom/hyperspherical.h"
#include "geom/projection.h"

namespace {

float stepRadians(int multiple, int angleStep) {
  return degreesToRadians(static_cast<float>(multiple * angleStep));
}

// x and y take their first angle from xyAlpha, z and q from zqAlpha: that is
// how the tessellation builds the spur's far end B.
Point3 vertex(float xyAlpha, float zqAlpha, float beta, float gamma,
              const AffineCollection& collection, float globalStep, Point4 projectionVector) {
  Point4 point;
  point.set(hypersphericalCoordinate(1, xyAlpha, beta, gamma),
            hypersphericalCoordinate(2, xyAlpha, beta, gamma),
            hypersphericalCoordinate(3, zqAlpha, beta, gamma),
            hypersphericalCoordinate(4, zqAlpha, beta, gamma));
  // applyCollection takes the collection by value: a fresh copy per vertex.
  return projectTo3D(applyCollection(point, collection, globalStep), projectionVector);
}

}  // namespace

int perVertexMeridian(int meridianIndex, int angleStep, const AffineCollection& collection,
                      float globalStep, Point4 projectionVector, Point3* out, int capacity) {
  const int n = 360 / angleStep;
  int count = 0;
  auto emit = [&](const Point3& p) {
    if (count < capacity) {
      out[count] = p;
    }
    ++count;
  };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const float alpha = stepRadians(i, angleStep);
      const float nextAlpha = stepRadians(i + 1, angleStep);
      const float beta = stepRadians(meridianIndex, angleStep);
      const float gamma = stepRadians(j, angleStep);
      emit(vertex(alpha, alpha, beta, gamma, collection, globalStep, projectionVector));
      emit(vertex(nextAlpha, alpha, beta, gamma, collection, globalStep, projectionVector));
      emit(vertex(alpha, alpha, beta, gamma, collection, globalStep, projectionVector));
    }
  }
  return count;
}
