/*
 * Fills and multiplies matrices through their one-based element access.
 */
#include "matrix5.h"

void Matrix5::setZero() {
  for (float& e : elements_) {
    e = 0.0f;
  }
}

void Matrix5::setIdentity() {
  // The matrix may still hold an earlier transform, whose off-diagonal elements would otherwise
  // survive beside the new ones.
  setZero();
  for (int i = 1; i <= kSize; ++i) {
    setElement(i, i, 1.0f);
  }
}

Matrix5 multiply(Matrix5 a, Matrix5 b) {
  Matrix5 result;
  result.setZero();
  for (int i = 1; i <= Matrix5::kSize; ++i) {
    for (int k = 1; k <= Matrix5::kSize; ++k) {
      for (int j = 1; j <= Matrix5::kSize; ++j) {
        const float product = a.element(i, j) * b.element(j, k);
        result.addToElement(i, k, product);
      }
    }
  }
  return result;
}
