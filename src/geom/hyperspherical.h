// Points of the unit 3-sphere from three angles (radians).
//
// gamma is the angle from the pole (0, 0, 1, 0); within the remaining
// directions (x, y, q), beta is the angle from q and alpha the angle in the
// x-y plane from x towards y.
#pragma once

// index 1..4 selects x = cos a sin b sin g, y = sin a sin b sin g, z = cos g,
// q = cos b sin g. Sines, cosines and the product (left to right) are taken in
// double and rounded to float once. Any other index gives 0.
float hypersphericalCoordinate(int index, float alpha, float beta, float gamma);
