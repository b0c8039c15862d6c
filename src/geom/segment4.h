// Segment4: two points of four-space, start and end.
#pragma once

#include "point4.h"

struct Segment4 {
  Point4 start;
  Point4 end;

  void set(float x0, float y0, float z0, float q0, float x1, float y1, float z1, float q1) {
    start.set(x0, y0, z0, q0);
    end.set(x1, y1, z1, q1);
  }
};
