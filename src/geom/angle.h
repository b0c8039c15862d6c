// Degrees to radians, the one conversion the program uses for every angle
// (the collection file's rotations and the meridian tessellation).
//
// The degrees are multiplied by the float pi in single precision, the product
// is divided by 180 in double precision and the quotient rounded to float.
#pragma once

// The float nearest to pi, 3.14159274.
inline constexpr float kPiFloat = 3.14159265358979323846f;

inline float degreesToRadians(float degrees) {
  const float product = degrees * kPiFloat;
  return static_cast<float>(static_cast<double>(product) / 180.0);
}
