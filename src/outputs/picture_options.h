// What a run asks of its pictures beyond the frame itself. Each is off by
// default, and a picture written with the defaults is the one written
// before any of them existed, byte for byte.
#pragma once

#include <string>

struct PictureOptions {
  // What made the picture (provenance.h), written in the format's own place;
  // empty: nothing written.
  std::string provenance;
  // No background: the PNG's white transparent (its one white made so by
  // tRNS), the drawings without their white page.
  bool transparent = false;
  // Every line's width times this.
  float lineScale = 1.0f;
  // The axes' names at their arrowheads (axis_labels.h).
  bool labels = false;
  // The page tight to the ink, a small margin around it (ink_box.h).
  bool crop = false;
};
