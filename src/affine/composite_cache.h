// CompositeCache: the composite matrix of the collection for a global step,
// kept from one frame to the next.
//
// The collection does not change after start-up and the step changes only by
// key, yet composing 90 rotation records (540 products, 1080 sines and
// cosines) costs several times a whole meridian. The cache hands back the
// matrix it composed last while the collection and the step are the same,
// byte for byte; anything else composes afresh, so the result is always
// exactly composeCollection's.
#pragma once

#include <cstring>

#include "affine/affine_collection.h"
#include "affine/apply_collection.h"
#include "geom/matrix5.h"

class CompositeCache {
 public:
  const Matrix5& composite(const AffineCollection& collection, float globalStep) {
    if (!valid_ || !sameBytes(step_, globalStep) || !sameBytes(collection_, collection)) {
      collection_ = collection;
      step_ = globalStep;
      composite_ = composeCollection(collection, globalStep);
      valid_ = true;
    }
    return composite_;
  }

 private:
  // Bytes, not values: -0 and +0 give different matrices (the stepped
  // products keep the sign), and a NaN step composes the same NaNs again.
  template <typename T>
  static bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
  }

  AffineCollection collection_;
  float step_ = 0.0f;
  Matrix5 composite_;
  bool valid_ = false;
};
