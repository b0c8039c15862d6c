/*
 * Checks that clearing resets the count and every slot, and that setting a record fills its own
 * slot without touching the count, the type code coming ahead of the seven parameters.
 */
#include "affine/affine_collection.h"

#include <gtest/gtest.h>

namespace {

void expectEmptySlot(const AffineRecord& record) {
  EXPECT_EQ(record.type, 0);
  for (const float p : record.params) {
    EXPECT_EQ(p, 0.0f);
  }
}

TEST(AffineCollectionTest, ClearEmptiesEverySlot) {
  AffineCollection collection;
  // Far fewer than the slots filled below, so a clear that stopped at the count would fail here.
  collection.count = 5;
  for (int i = 0; i < AffineCollection::kCapacity; ++i) {
    collection.setRecord(i, 3, 1, 2, 3, 4, 5, 6, 7);
  }
  collection.clear();
  EXPECT_EQ(collection.count, 0);
  for (const AffineRecord& record : collection.records) {
    expectEmptySlot(record);
  }
}

TEST(AffineCollectionTest, SetRecordWritesOneSlotAndLeavesTheCount) {
  AffineCollection collection;
  collection.clear();
  // Index 89 is the last of the 90 slots. The unequal end parameters, 0.5 and -1, would show up a
  // reversed or shifted order.
  collection.setRecord(89, 3, 0.5f, 1, 0, 0, 0, 0, -1);
  EXPECT_EQ(collection.count, 0);
  EXPECT_EQ(collection.records[89].type, 3);
  const float expected[] = {0.5f, 1, 0, 0, 0, 0, -1};
  for (int p = 0; p < AffineRecord::kParameterCount; ++p) {
    EXPECT_EQ(collection.records[89].params[p], expected[p]);
  }
  for (int i = 0; i < 89; ++i) {
    expectEmptySlot(collection.records[i]);
  }
}

TEST(AffineRecordTest, SetTakesTheCodeFirst) {
  AffineRecord record;
  record.set(1, 2, 1, 1, 1, 1, 1.0f, 1.0f);
  EXPECT_EQ(record.type, 1);
  const float expected[] = {2, 1, 1, 1, 1, 1.0f, 1.0f};
  for (int p = 0; p < AffineRecord::kParameterCount; ++p) {
    EXPECT_EQ(record.params[p], expected[p]);
  }
}

}  // namespace
