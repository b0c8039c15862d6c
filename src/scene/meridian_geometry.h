// MeridianGeometry: the vertices of one hyper-meridian as plain data, ready
// to be sent to GL strip by strip.
//
// Conventions: angles are whole multiples of the angular step in degrees,
// converted with degreesToRadians; the meridian's second angle is
// beta = meridianIndex x angleStep. Strip i runs over the samples
// j = 0 .. n (n = 360 / angleStep) and holds, per sample, the point A at
// (alpha_i, beta, gamma_j), the point B at (alpha_i+1, beta, gamma_j) and A
// again. Every vertex is pushed through the frame's composite matrix and
// projected along the projection vector; the results are bit-identical to
// hypersphericalCoordinate, applyCollection and projectTo3D per vertex.
// Nothing here allocates or touches GL.
#pragma once

#include "geom/matrix5.h"
#include "geom/point3.h"
#include "geom/point4.h"

// angleStep 1 is the finest tessellation there is: 360 strips, 361 samples.
inline constexpr int kMaxMeridianStrips = 360;
inline constexpr int kMaxMeridianSamples = kMaxMeridianStrips + 1;
inline constexpr int kMaxStripVertices = 3 * kMaxMeridianSamples;

struct MeridianStrip {
  int vertexCount = 0;
  Point3 vertices[kMaxStripVertices];
};

class MeridianGeometry {
 public:
  // Takes everything a frame's meridian depends on and builds the per-frame
  // tables. An angleStep of 0 or below gives no strips, above 360 none either.
  void prepare(int meridianIndex, int angleStep, const Matrix5& composite, Point4 projectionVector);

  int stripCount() const { return stripCount_; }
  int samplesPerStrip() const { return sampleCount_; }

  // Fills `out` with strip `strip` (0 .. stripCount() - 1); any other index
  // gives an empty strip. Ascending strips are cheapest: the circle at
  // alpha_i+1 is the next strip's A circle and is kept.
  void computeStrip(int strip, MeridianStrip& out);

  // The projected great circle at alpha index 0 .. stripCount(), its
  // samplesPerStrip() points, from the cache when present; strip i is
  // circle(i) and circle(i + 1) interleaved A B A. The pointer stays valid
  // until the circle after next is asked for.
  const Point3* circle(int alphaIndex);

 private:
  void computeCircle(int alphaIndex, Point3* out) const;

  int stripCount_ = 0;
  int sampleCount_ = 0;
  Matrix5 composite_;
  Point4 projection_;

  // Per alpha index i (0 .. n): cos(alpha_i) sin(beta) and sin(alpha_i) sin(beta).
  double cosAlphaSinBeta_[kMaxMeridianSamples] = {};
  double sinAlphaSinBeta_[kMaxMeridianSamples] = {};
  // Per sample j: sin(gamma_j), and the z and q coordinates, which do not
  // depend on alpha.
  double sinGamma_[kMaxMeridianSamples] = {};
  float z_[kMaxMeridianSamples] = {};
  float q_[kMaxMeridianSamples] = {};

  // Circle i lives in slot i % 2, so a strip's two circles never collide.
  Point3 circles_[2][kMaxMeridianSamples];
  int circleAlpha_[2] = {-1, -1};
};
