/*
 * Computes one coordinate per call from angles widened to double; with gamma 0 the four results
 * are the pole, whatever finite alpha and beta are.
 */
#include "hyperspherical.h"

#include <cmath>

float hypersphericalCoordinate(int index, float alpha, float beta, float gamma) {
  const double a = alpha;
  const double b = beta;
  const double g = gamma;
  switch (index) {
    case 1:
      return static_cast<float>(std::cos(a) * std::sin(b) * std::sin(g));
    case 2:
      return static_cast<float>(std::sin(a) * std::sin(b) * std::sin(g));
    case 3:
      return static_cast<float>(std::cos(g));
    case 4:
      return static_cast<float>(std::cos(b) * std::sin(g));
    default:
      return 0.0f;
  }
}
