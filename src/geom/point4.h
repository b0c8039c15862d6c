// Point4: a point or direction of four-space, floats (x, y, z, q).
// A point becomes the homogeneous column (x, y, z, q, 1) of a Matrix5 and is
// read back from rows 1 to 4 of column 1; the matrix is always the left
// operand when a point is pushed through it.
#pragma once

#include "matrix5.h"

struct Point4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float q = 0.0f;

  void set(float newX, float newY, float newZ, float newQ) {
    x = newX;
    y = newY;
    z = newZ;
    q = newQ;
  }

  // Column 1 is (x, y, z, q, 1); the other 20 elements are 0.
  Matrix5 toColumn() const;

  // Reads rows 1 to 4 of column 1; nothing else of m is looked at.
  void fromColumn(Matrix5 m);
};

// toColumn, multiply (m on the left), fromColumn: the one way a point is
// transformed anywhere in the program.
Point4 pushThrough(const Matrix5& m, Point4 point);
