// AffineRecord: one transform of the chain, seven float parameters and a
// code (an AffineType value). Angles are stored in radians.
#pragma once

struct AffineRecord {
  static constexpr int kParameterCount = 7;

  float params[kParameterCount] = {};
  int type = 0;

  // The code comes first here although it is the last field.
  void set(int newType, float p1, float p2, float p3, float p4, float p5, float p6, float p7) {
    type = newType;
    params[0] = p1;
    params[1] = p2;
    params[2] = p3;
    params[3] = p4;
    params[4] = p5;
    params[5] = p6;
    params[6] = p7;
  }
};
