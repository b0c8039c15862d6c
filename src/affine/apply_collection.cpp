/*
 * Folds the used slots in index order into one matrix: a single AffineBuilder carries the running
 * product from record to record, and a point then needs only the finished total.
 */
#include "affine/apply_collection.h"

#include "affine/affine_type.h"
#include "geom/affine_builder.h"

namespace {

void composeRecord(AffineBuilder& builder, const AffineRecord& record, float globalStep) {
  const float* p = record.params;
  switch (static_cast<AffineType>(record.type)) {
    case AffineType::Scale:
      builder.scaleBy(p[0], p[1], p[2], p[3], p[4]);
      break;
    case AffineType::Translate:
      builder.translateBy(p[0], p[1], p[2], p[3], p[4]);
      break;
    // The reader has already turned p[0] into radians.
    case AffineType::Rotate:
      builder.rotatePlanes(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
      break;
    // The step is added here but multiplies in the two cases below: step 0.5 with p[0] = 2 gives
    // factor 2.5 here, 1 for a translation.
    case AffineType::SteppedScale:
      builder.scaleBy(globalStep + p[0], p[1], p[2], p[3], p[4]);
      break;
    case AffineType::SteppedTranslate:
      builder.translateBy(globalStep * p[0], p[1], p[2], p[3], p[4]);
      break;
    case AffineType::SteppedRotate:
      builder.rotatePlanes(globalStep * p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
      break;
    default:
      break;  // empty slot or unknown code
  }
}

}  // namespace

Matrix5 composeCollection(const AffineCollection& collection, float globalStep) {
  AffineBuilder builder;
  builder.reset();
  // A negative count passes through unclamped; the loop then never runs.
  const int used = collection.count < AffineCollection::kCapacity ? collection.count
                                                                  : AffineCollection::kCapacity;
  for (int i = 0; i < used; ++i) {
    composeRecord(builder, collection.records[i], globalStep);
  }
  return builder.total;
}

Point4 applyCollection(Point4 point, AffineCollection collection, float globalStep) {
  // Composes again on every call, up to 90 records per point.
  return pushThrough(composeCollection(collection, globalStep), point);
}
