// Point3: a point, direction or colour of three-space, three floats.
// Every arithmetic step rounds to single precision.
#pragma once

struct Point3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  void set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }

  // Each sum is rounded to float on its own.
  void add(float dx, float dy, float dz) {
    x = x + dx;
    y = y + dy;
    z = z + dz;
  }
};
