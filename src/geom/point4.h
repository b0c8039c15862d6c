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

// toColumn, multiply (m on the left), fromColumn: how a point is transformed.
Point4 pushThrough(const Matrix5& m, Point4 point);

// pushThrough for hot loops. The whole 5x5 product forms columns that are
// never read back; this forms column 1 alone, with the same products and the
// same partial sums in the same order (from 0, ending with the translation
// times 1), so its result is bit-identical, signed zeros and NaNs included.
inline float pushThroughRow(const Matrix5& m, int row, const Point4& point) {
  float sum = 0.0f;
  sum = sum + m.element(row, 1) * point.x;
  sum = sum + m.element(row, 2) * point.y;
  sum = sum + m.element(row, 3) * point.z;
  sum = sum + m.element(row, 4) * point.q;
  sum = sum + m.element(row, 5) * 1.0f;
  return sum;
}

inline Point4 pushThroughColumn(const Matrix5& m, Point4 point) {
  Point4 result;
  result.set(pushThroughRow(m, 1, point), pushThroughRow(m, 2, point), pushThroughRow(m, 3, point),
             pushThroughRow(m, 4, point));
  return result;
}
