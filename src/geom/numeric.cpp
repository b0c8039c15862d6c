/*
 * Raises to integer powers by looping and uses that to cut decimals.
 */
#include "numeric.h"

#include <cmath>
#include <cstdint>

float power(float x, int n) {
  float r = 1.0f;
  for (int i = 0; i > n; --i) {
    r = r / x;
  }
  for (int i = 0; i < n; ++i) {
    r = r * x;
  }
  return r;
}

float truncateTo(float value, int digits) {
  const float scale = power(10.0f, digits);
  const double product = static_cast<double>(value) * scale;
  constexpr double kIntLimit = 2147483648.0;  // 2^31
  if (!std::isfinite(product) || std::fabs(product) >= kIntLimit) {
    return value;
  }
  // Reached only in range, since converting a larger double would be undefined. With 2 digits,
  // 1.239 becomes 123 and then 1.23.
  const auto cut = static_cast<std::int32_t>(product);
  return static_cast<float>(cut) / scale;
}
