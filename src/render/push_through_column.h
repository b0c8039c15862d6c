// A point pushed through a matrix, computing only what the point needs.
//
// pushThrough forms the whole 5x5 product of the matrix and the point's
// column, of which only column 1 is read back. This forms column 1 alone,
// with the same products and the same partial sums in the same order
// (starting from 0 and ending with the translation times 1), so its result is
// bit-identical, signed zeros and NaNs included.
#pragma once

#include "geom/matrix5.h"
#include "geom/point4.h"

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
