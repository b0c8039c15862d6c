// AffineCollection: the chain of transforms every vertex passes through, a
// fixed array of 90 slots and the count read from the file. Slots 0 to
// count - 1 are applied in index order; nothing is on the heap.
#pragma once

#include "affine/affine_record.h"

struct AffineCollection {
  static constexpr int kCapacity = 90;

  AffineRecord records[kCapacity];
  int count = 0;

  // count 0, then every slot empty (type 0, parameters 0).
  void clear() {
    count = 0;
    for (AffineRecord& record : records) {
      record.set(0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
  }

  // No bound check: the caller keeps index within 0..89.
  void setRecord(int index, int type, float p1, float p2, float p3, float p4, float p5, float p6,
                 float p7) {
    records[index].set(type, p1, p2, p3, p4, p5, p6, p7);
  }
};
