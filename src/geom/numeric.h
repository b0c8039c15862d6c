// Small numeric helpers, all in single precision unless said otherwise.
#pragma once

inline float square(float x) { return x * x; }

// x to the integer power n by repeated multiplication (n > 0) or division
// (n < 0), rounding each step to float; n = 0 gives 1, also for x = 0.
float power(float x, int n);

// value cut towards zero to `digits` decimals: the product value x 10^digits
// is taken exactly (in double) and truncated to a 32-bit int, then divided by
// 10^digits in float. A product that is not finite or has magnitude 2^31 or
// more cannot be held in the int, and the value is returned unchanged.
float truncateTo(float value, int digits);
