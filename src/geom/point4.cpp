/*
 * Transforms a point by padding it to a full matrix, multiplying and reading column 1 back.
 */
#include "point4.h"

Matrix5 Point4::toColumn() const {
  Matrix5 column;
  column.setZero();
  column.setElement(1, 1, x);
  column.setElement(2, 1, y);
  column.setElement(3, 1, z);
  column.setElement(4, 1, q);
  // This 1 picks up the matrix's translation column; a 0 would drop it.
  column.setElement(5, 1, 1.0f);
  return column;
}

void Point4::fromColumn(Matrix5 m) {
  x = m.element(1, 1);
  y = m.element(2, 1);
  z = m.element(3, 1);
  q = m.element(4, 1);
}

Point4 pushThrough(const Matrix5& m, Point4 point) {
  Point4 result;
  result.fromColumn(multiply(m, point.toColumn()));
  return result;
}
