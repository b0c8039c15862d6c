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

// The code's name as above ("SteppedRotate"), or nullptr for an unknown code.
inline const char* affineTypeName(int code) {
  switch (static_cast<AffineType>(code)) {
    case AffineType::Scale:
      return "Scale";
    case AffineType::Translate:
      return "Translate";
    case AffineType::Rotate:
      return "Rotate";
    case AffineType::SteppedScale:
      return "SteppedScale";
    case AffineType::SteppedTranslate:
      return "SteppedTranslate";
    case AffineType::SteppedRotate:
      return "SteppedRotate";
    default:
      return nullptr;
  }
}

// Whether the global step drives the transform.
inline bool isStepped(int code) {
  switch (static_cast<AffineType>(code)) {
    case AffineType::SteppedScale:
    case AffineType::SteppedTranslate:
    case AffineType::SteppedRotate:
      return true;
    default:
      return false;
  }
}

// What parameter `index` (from 0, in file order) of a record with this code
// means: "factor" then "x" to "q" for scales and translations, "angle" (in
// degrees in the file) then the planes "x-y", "x-z", "x-q", "y-z", "y-q",
// "z-q" of the multipliers for rotations; nullptr beyond parameterCount.
inline const char* parameterMeaning(int code, int index) {
  static const char* const kFive[] = {"factor", "x", "y", "z", "q"};
  static const char* const kSeven[] = {"angle", "x-y", "x-z", "x-q", "y-z", "y-q", "z-q"};
  if (index < 0 || index >= parameterCount(code)) return nullptr;
  return parameterCount(code) == 5 ? kFive[index] : kSeven[index];
}
