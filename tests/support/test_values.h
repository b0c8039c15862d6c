// Points and matrices as values in one expression, for test tables.
#pragma once

#include "geom/matrix5.h"
#include "geom/point3.h"
#include "geom/point4.h"

inline Point3 point3(float x, float y, float z) {
  Point3 p;
  p.set(x, y, z);
  return p;
}

inline Point4 vector4(float x, float y, float z, float q) {
  Point4 p;
  p.set(x, y, z, q);
  return p;
}

inline Matrix5 identity() {
  Matrix5 m;
  m.setIdentity();
  return m;
}
