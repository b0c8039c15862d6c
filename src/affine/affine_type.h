// The transform codes of an AffineRecord, as they stand in the collection
// file. Code 0 marks an empty slot; any code outside 1..6 is skipped.
#pragma once

enum class AffineType : int {
  Empty = 0,
  Scale = 1,             // 5 parameters: factor, then x, y, z, q factors
  Translate = 2,         // 5 parameters: factor, then x, y, z, q offsets
  Rotate = 3,            // 7 parameters: base angle, then six plane multipliers
  SteppedScale = 4,      // as Scale, factor globalStep + f
  SteppedTranslate = 5,  // as Translate, factor globalStep x f
  SteppedRotate = 6,     // as Rotate, base angle globalStep x angle
};

// How many floats follow the code in the file: 5, 7, or 0 for an unknown code.
inline int parameterCount(int code) {
  switch (static_cast<AffineType>(code)) {
    case AffineType::Scale:
    case AffineType::Translate:
    case AffineType::SteppedScale:
    case AffineType::SteppedTranslate:
      return 5;
    case AffineType::Rotate:
    case AffineType::SteppedRotate:
      return 7;
    default:
      return 0;
  }
}
