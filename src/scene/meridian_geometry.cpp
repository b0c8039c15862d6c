/*
 * Computes a meridian's projected circles from tables of sines and cosines built once per frame.
 * prepare must run first: it sizes the tables, stores the matrix and projection vector and empties
 * the two-circle cache. computeStrip then interleaves two neighbouring circles, each computed only
 * when its slot holds another index.
 */
#include "scene/meridian_geometry.h"

#include <cmath>

#include "geom/angle.h"
#include "geom/projection.h"

namespace {

// A multiple of the step in degrees, as radians. The index is unbounded, so
// the product is formed wide enough not to overflow.
float stepAngle(long long index, int angleStep) {
  return degreesToRadians(static_cast<float>(index * angleStep));
}

}  // namespace

void MeridianGeometry::prepare(int meridianIndex, int angleStep, const Matrix5& composite,
                               Point4 projectionVector) {
  // Whole division: a step of 15 gives 24 strips and 25 samples, the last sample at 360 degrees; a
  // step above 360 gives 0.
  stripCount_ = angleStep > 0 ? 360 / angleStep : 0;
  sampleCount_ = stripCount_ > 0 ? stripCount_ + 1 : 0;
  composite_ = composite;
  projection_ = projectionVector;
  // The cache is tagged by alpha index alone, so circles of an earlier frame would pass as current
  // without this.
  circleAlpha_[0] = -1;
  circleAlpha_[1] = -1;
  if (sampleCount_ == 0) {
    return;
  }

  const double beta = stepAngle(meridianIndex, angleStep);
  const double sinBeta = std::sin(beta);
  const double cosBeta = std::cos(beta);
  for (int i = 0; i < sampleCount_; ++i) {
    const double alpha = stepAngle(i, angleStep);
    cosAlphaSinBeta_[i] = std::cos(alpha) * sinBeta;
    sinAlphaSinBeta_[i] = std::sin(alpha) * sinBeta;
  }
  for (int j = 0; j < sampleCount_; ++j) {
    const double gamma = stepAngle(j, angleStep);
    sinGamma_[j] = std::sin(gamma);
    z_[j] = static_cast<float>(std::cos(gamma));
    q_[j] = static_cast<float>(cosBeta * sinGamma_[j]);
  }
}

void MeridianGeometry::computeCircle(int alphaIndex, Point3* out) const {
  const double cosAlphaSinBeta = cosAlphaSinBeta_[alphaIndex];
  const double sinAlphaSinBeta = sinAlphaSinBeta_[alphaIndex];
  for (int j = 0; j < sampleCount_; ++j) {
    Point4 point;
    // The products are formed in double and narrowed to float once.
    point.set(static_cast<float>(cosAlphaSinBeta * sinGamma_[j]),
              static_cast<float>(sinAlphaSinBeta * sinGamma_[j]), z_[j], q_[j]);
    out[j] = projectTo3D(pushThroughColumn(composite_, point), projection_);
  }
}

const Point3* MeridianGeometry::circle(int alphaIndex) {
  // Neighbouring indices differ in parity, so fetching circle strip + 1 leaves circle strip intact
  // for computeStrip.
  const int slot = alphaIndex % 2;
  if (circleAlpha_[slot] != alphaIndex) {
    computeCircle(alphaIndex, circles_[slot]);
    circleAlpha_[slot] = alphaIndex;
  }
  return circles_[slot];
}

void MeridianGeometry::computeStrip(int strip, MeridianStrip& out) {
  out.vertexCount = 0;
  if (strip < 0 || strip >= stripCount_) {
    return;
  }
  const Point3* a = circle(strip);
  const Point3* b = circle(strip + 1);
  Point3* v = out.vertices;
  for (int j = 0; j < sampleCount_; ++j) {
    *v++ = a[j];
    *v++ = b[j];
    *v++ = a[j];
  }
  out.vertexCount = 3 * sampleCount_;
}
