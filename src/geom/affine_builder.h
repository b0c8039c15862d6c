// AffineBuilder: composes elementary transforms of four-space into one
// Matrix5.
//
// Each elementary matrix is built in `work` and multiplied onto the LEFT of
// `total`, so after reset and E1, E2, ..., En the total is En x ... x E1 and
// on a column vector E1 acts first. Angles are radians; a rotation angle is
// the double product base x multiplier, and its sine and cosine are taken in
// double and rounded to float once.
#pragma once

#include "matrix5.h"

struct AffineBuilder {
  Matrix5 work;
  Matrix5 total;

  // total becomes the identity; work is left as it was.
  void reset();

  void scale(float sx, float sy, float sz, float sq);
  void translate(float tx, float ty, float tz, float tq);

  // The four products factor x s are rounded to float before use.
  void scaleBy(float factor, float sx, float sy, float sz, float sq);
  void translateBy(float factor, float tx, float ty, float tz, float tq);

  // Six plane rotations, always all six, in the order (1,2), (1,3), (1,4),
  // (2,3), (2,4), (3,4); the plane (i, j) turns by base x mij, a positive
  // angle turning axis i towards axis j.
  void rotatePlanes(float base, float m12, float m13, float m14, float m23, float m24, float m34);

 private:
  void rotatePlane(int i, int j, double angle);
  void composeWork();
};
