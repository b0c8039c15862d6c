/*
 * Each elementary transform overwrites the shared scratch matrix work and is then folded into
 * total by composeWork. Call reset before the first transform, because a new builder's total is
 * all zeros and multiplying onto it leaves zeros.
 */
#include "affine_builder.h"

#include <cmath>

void AffineBuilder::reset() { total.setIdentity(); }

void AffineBuilder::composeWork() { total = multiply(work, total); }

void AffineBuilder::scale(float sx, float sy, float sz, float sq) {
  work.setIdentity();
  work.setElement(1, 1, sx);
  work.setElement(2, 2, sy);
  work.setElement(3, 3, sz);
  work.setElement(4, 4, sq);
  // Scaling also scales the translation already in total: x moved by 2 and then scaled by 3 ends
  // with an offset of 6, while the reverse order leaves 2.
  composeWork();
}

void AffineBuilder::translate(float tx, float ty, float tz, float tq) {
  work.setIdentity();
  work.setElement(1, 5, tx);
  work.setElement(2, 5, ty);
  work.setElement(3, 5, tz);
  work.setElement(4, 5, tq);
  composeWork();
}

void AffineBuilder::scaleBy(float factor, float sx, float sy, float sz, float sq) {
  scale(factor * sx, factor * sy, factor * sz, factor * sq);
}

void AffineBuilder::translateBy(float factor, float tx, float ty, float tz, float tq) {
  translate(factor * tx, factor * ty, factor * tz, factor * tq);
}

// i and j must differ, or the four writes fall on one element. Column i becomes c on axis i and s
// on axis j.
void AffineBuilder::rotatePlane(int i, int j, double angle) {
  const float c = static_cast<float>(std::cos(angle));
  const float s = static_cast<float>(std::sin(angle));
  work.setIdentity();
  work.setElement(i, i, c);
  work.setElement(i, j, -s);
  work.setElement(j, i, s);
  work.setElement(j, j, c);
  composeWork();
}

void AffineBuilder::rotatePlanes(float base, float m12, float m13, float m14, float m23, float m24,
                                 float m34) {
  const double b = base;
  rotatePlane(1, 2, b * m12);
  rotatePlane(1, 3, b * m13);
  rotatePlane(1, 4, b * m14);
  rotatePlane(2, 3, b * m23);
  rotatePlane(2, 4, b * m24);
  rotatePlane(3, 4, b * m34);
}
