/*
 * Checks how applyCollection carries a 4D point through the slots of an AffineCollection, and that
 * composeCollection followed by pushThrough gives the same floats. The fixture owns one
 * collection, cleared before each test; tests append slots with add, or write them directly, and
 * then compare the resulting points. Most comparisons are exact, since the inputs are chosen or
 * the two sides computed so that rounding cannot differ. The cases cover slot order, stepped
 * types, codes that do nothing, and counts outside the range of slots.
 */
#include "affine/apply_collection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "affine/affine_type.h"
#include "geom/angle.h"

namespace {

constexpr int kScale = static_cast<int>(AffineType::Scale);
constexpr int kTranslate = static_cast<int>(AffineType::Translate);
constexpr int kRotate = static_cast<int>(AffineType::Rotate);
constexpr int kSteppedScale = static_cast<int>(AffineType::SteppedScale);
constexpr int kSteppedTranslate = static_cast<int>(AffineType::SteppedTranslate);
constexpr int kSteppedRotate = static_cast<int>(AffineType::SteppedRotate);

Point4 point(float x, float y, float z, float q) {
  Point4 p;
  p.set(x, y, z, q);
  return p;
}

// Compares with EXPECT_EQ and no tolerance, so both points must hold equal floats; 0 and -0 still
// count as equal.
void expectSame(Point4 expected, Point4 actual) {
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.y, actual.y);
  EXPECT_EQ(expected.z, actual.z);
  EXPECT_EQ(expected.q, actual.q);
}

class ApplyCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { collection.clear(); }

  // The defaults of 1 for the last two parameters suit scales and moves, which take a common
  // factor and four more values. A turn uses all seven, so its caller must write the last two out.
  void add(int type, float p1, float p2, float p3, float p4, float p5, float p6 = 1.0f,
           float p7 = 1.0f) {
    collection.setRecord(collection.count++, type, p1, p2, p3, p4, p5, p6, p7);
  }

  // The collection file's example: scale by 2, turn 30 degrees from x to y,
  // then a stepped move along q by 0.5 per step.
  void addExample() {
    add(kScale, 2, 1, 1, 1, 1);
    // Here the 1 selects the turn from x to y. The two trailing zeros are needed, because the
    // defaults of 1 would add further turns.
    add(kRotate, degreesToRadians(30), 1, 0, 0, 0, 0, 0);
    add(kSteppedTranslate, 1, 0, 0, 0, 0.5f);
  }

  AffineCollection collection;
};

TEST_F(ApplyCollectionTest, TheExampleScalesTurnsAndMovesAlongQ) {
  addExample();
  // Scaling (1, 0, 0, 0) by 2 gives x = 2, and the turn makes that (2 cos 30, 2 sin 30) = (root 3,
  // 1). The step may change only q, so x and y are the same in both passes.
  const float root3 = std::sqrt(3.0f);
  for (const float step : {2.0f, 0.0f}) {
    const Point4 p = applyCollection(point(1, 0, 0, 0), collection, step);
    EXPECT_NEAR(p.x, root3, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.q, step * 0.5f);  // 2 x 1 x 0.5 = 1 exactly, and 0 at step 0
  }
}

TEST_F(ApplyCollectionTest, NoRecordsLeaveThePointAsItIs) {
  const Point4 p = point(0.3f, -1.5f, 2, 1e-7f);
  for (const int count : {0, -1, -1000}) {
    collection.count = count;
    // Slot 0 holds a real scale, so a loop that ran even once on a zero or negative count would
    // change the point.
    collection.setRecord(0, kScale, 5, 5, 5, 5, 5, 1, 1);  // never reached
    expectSame(p, applyCollection(p, collection, 1));
  }
}

TEST_F(ApplyCollectionTest, EmptyAndUnknownCodesAreSkipped) {
  const Point4 p = point(1, 2, 3, 4);
  for (const int code : {0, 7, -1, 8, 1000}) {
    // SetUp runs once per test, not per code, so the slot of the previous pass is cleared here.
    collection.clear();
    add(code, 9, 9, 9, 9, 9, 9, 9);
    expectSame(p, applyCollection(p, collection, 3));
  }
}

TEST_F(ApplyCollectionTest, SteppedTypesAtStepsZeroAndOne) {
  struct Case {
    const char* what;
    int stepped, plain;
    float step;
    float plainP1;  // the plain record's first parameter that must match
  };
  // With f = 1.5, the stepped scale must match a plain scale of 1.5 at step 0 and of 1 + 1.5 = 2.5
  // at step 1. The stepped move and turn must match a plain amount of 0 at step 0 and 1.5 at step
  // 1.
  const Case cases[] = {
      {"stepped scale at 0 is the scale", kSteppedScale, kScale, 0, 1.5f},
      {"stepped scale at 1 uses 1 + f", kSteppedScale, kScale, 1, 2.5f},
      {"stepped translate at 0 is no move", kSteppedTranslate, kTranslate, 0, 0},
      {"stepped translate at 1 is the translate", kSteppedTranslate, kTranslate, 1, 1.5f},
      {"stepped rotate at 0 is no turn", kSteppedRotate, kRotate, 0, 0},
      {"stepped rotate at 1 is the rotate", kSteppedRotate, kRotate, 1, 1.5f},
  };
  const Point4 p = point(0.25f, -1, 2, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AffineCollection stepped;
    stepped.clear();
    stepped.count = 2;
    stepped.setRecord(0, kTranslate, 1, 0.5f, 0, 0, 1, 1, 1);
    stepped.setRecord(1, c.stepped, 1.5f, 2, 0.5f, -1, 3, 0.25f, 2);
    // The copy differs from the stepped collection only in the type and first parameter of slot 1,
    // so a mismatch points to the stepped type.
    AffineCollection plain = stepped;
    plain.setRecord(1, c.plain, c.plainP1, 2, 0.5f, -1, 3, 0.25f, 2);
    // The plain collection gets step 123 to show that plain types ignore the step.
    expectSame(applyCollection(p, plain, 123), applyCollection(p, stepped, c.step));
  }
}

// Move then scale takes x from 0 to 1 to 2; scale then move takes it from 0 to 0 to 1. Acting in
// reverse order would swap the two results.
TEST_F(ApplyCollectionTest, SlotsActInFileOrder) {
  add(kTranslate, 1, 1, 0, 0, 0);
  add(kScale, 2, 1, 1, 1, 1);
  expectSame(point(2, 0, 0, 0), applyCollection(point(0, 0, 0, 0), collection, 0));

  collection.clear();
  add(kScale, 2, 1, 1, 1, 1);
  add(kTranslate, 1, 1, 0, 0, 0);
  expectSame(point(1, 0, 0, 0), applyCollection(point(0, 0, 0, 0), collection, 0));
}

TEST_F(ApplyCollectionTest, ZeroScaleSendsEverythingToTheOriginThenLaterSlotsAct) {
  add(kScale, 0, 1, 1, 1, 1);
  expectSame(point(0, 0, 0, 0), applyCollection(point(3, -2, 5, 1), collection, 0));
  add(kTranslate, 1, 1, 2, 3, 4);
  expectSame(point(1, 2, 3, 4), applyCollection(point(3, -2, 5, 1), collection, 0));
}

TEST_F(ApplyCollectionTest, ACountBeyondTheCapacityUsesOnlyTheSlots) {
  for (int i = 0; i < AffineCollection::kCapacity; ++i) {
    // Each slot moves x by 0.5, so the 45 expected below comes from 90 slots. Halves add up
    // exactly in float, which is why EXPECT_EQ will do.
    collection.setRecord(i, kTranslate, 1, 0.5f, 0, 0, 0, 1, 1);
  }
  collection.count = AffineCollection::kCapacity;
  const Point4 full = applyCollection(point(0, 0, 0, 0), collection, 0);
  EXPECT_EQ(full.x, 45.0f);
  collection.count = 100000;
  expectSame(full, applyCollection(point(0, 0, 0, 0), collection, 0));
}

TEST_F(ApplyCollectionTest, TheCallersCollectionIsUnchanged) {
  addExample();
  const AffineCollection before = collection;
  applyCollection(point(1, 2, 3, 4), collection, 5);
  composeCollection(collection, 5);
  // Comparing bytes also covers the slots past the count, which no result would reveal.
  EXPECT_EQ(std::memcmp(&before, &collection, sizeof collection), 0);
}

TEST_F(ApplyCollectionTest, ComposingOnceMatchesApplyingPerPoint) {
  addExample();
  add(kSteppedRotate, 0.3f, 1, -1, 0.5f, 2, 0, 1);
  add(kSteppedScale, 0.5f, 1, 2, 3, 4);
  const Matrix5 composite = composeCollection(collection, 7.5f);
  for (const Point4& p :
       {point(1, 0, 0, 0), point(0.1f, 0.2f, 0.3f, 0.4f), point(-5, 3, 1e-3f, 9)}) {
    // Exact equality requires both ways to round alike. Applying the slots to the point one by
    // one, instead of through one product, could differ in the last bits.
    expectSame(applyCollection(p, collection, 7.5f), pushThrough(composite, p));
  }
}

}  // namespace
