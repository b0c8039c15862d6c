/*
 * Checks the strips of a meridian against counts, symmetries and a slower vertex-by-vertex
 * computation. The fixture composes its collection of affine records into one transform, hands
 * that to the geometry with a step and a projection direction, and then asks for strips one at a
 * time. Records must therefore be added before prepare, and prepare must come before computeStrip.
 * The strip buffer is shared by the whole suite and overwritten by each computeAll, so a test that
 * compares two meridians copies the first one aside.
 */
#include "scene/meridian_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "affine/affine_type.h"
#include "affine/apply_collection.h"
#include "geom/angle.h"
#include "per_vertex_meridian.h"
#include "test_values.h"

namespace {

constexpr int kStep = 15;
// 360 / 15 strips. A strip has one sample more than that, 25, because the last one returns to the
// start at 360 degrees, and three vertices per sample make 75.
constexpr int kStrips = 24;
constexpr int kVertices = 75;

// Comparing bit patterns is stricter than ==: 0.0 and -0.0 count as different, while a NaN matches
// an identical NaN.
std::uint32_t bits(float value) {
  std::uint32_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

::testing::AssertionResult sameBits(const Point3& expected, const Point3& actual) {
  if (bits(expected.x) == bits(actual.x) && bits(expected.y) == bits(actual.y) &&
      bits(expected.z) == bits(actual.z)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

::testing::AssertionResult near(const Point3& expected, const Point3& actual, double tolerance) {
  // A NaN in any coordinate makes its comparison false, so it fails here rather than slipping
  // through.
  if (std::fabs(expected.x - actual.x) <= tolerance &&
      std::fabs(expected.y - actual.y) <= tolerance &&
      std::fabs(expected.z - actual.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ") got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class MeridianGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { collection.clear(); }

  void prepare(int meridianIndex, Point4 direction, float globalStep = 0.0f) {
    // The collection is composed at this moment; records added afterwards have no effect until the
    // next prepare.
    geometry.prepare(meridianIndex, kStep, composeCollection(collection, globalStep), direction);
  }

  // Every strip of the prepared meridian, in ascending order.
  void computeAll() {
    for (int i = 0; i < kStrips; ++i) geometry.computeStrip(i, strips[i]);
  }

  AffineCollection collection;
  MeridianGeometry geometry;
  // Static: a meridian's strips are about 22 KB.
  static MeridianStrip strips[kStrips];
};

MeridianStrip MeridianGeometryTest::strips[kStrips];

TEST_F(MeridianGeometryTest, TwentyFourStripsOfSeventyFiveVertices) {
  prepare(1, vector4(2, 0, 0, 1));
  EXPECT_EQ(geometry.stripCount(), kStrips);
  EXPECT_EQ(geometry.samplesPerStrip(), 25);
  computeAll();
  for (const MeridianStrip& strip : strips) EXPECT_EQ(strip.vertexCount, kVertices);

  MeridianStrip outside;
  for (int index : {-1, kStrips, 1000}) {
    // The count is set to a wrong value first, so that a call which merely returned without
    // touching the strip would be noticed.
    outside.vertexCount = 7;
    geometry.computeStrip(index, outside);
    EXPECT_EQ(outside.vertexCount, 0) << "strip " << index;
  }
}

TEST_F(MeridianGeometryTest, StripCountFollowsTheStep) {
  struct Case {
    int step;
    int strips;
    int samples;
  };
  // 360 / 7 truncates to 51; a step of 0 or below, or above 360, gives nothing.
  const Case cases[] = {{15, 24, 25}, {30, 12, 13}, {7, 51, 52}, {1, 360, 361},
                        {360, 1, 2},  {361, 0, 0},  {0, 0, 0},   {-15, 0, 0}};
  // Samples are one more than strips, except that no strips means no samples. Step 1 makes the
  // longest strip, 361 samples or 1083 vertices, which a MeridianStrip must be able to hold.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    geometry.prepare(1, c.step, identity(), vector4(2, 0, 0, 1));
    EXPECT_EQ(geometry.stripCount(), c.strips);
    EXPECT_EQ(geometry.samplesPerStrip(), c.samples);
    // Without strips, the last index would be -1 and there is nothing to compute.
    if (c.strips > 0) {
      geometry.computeStrip(c.strips - 1, strips[0]);
      EXPECT_EQ(strips[0].vertexCount, 3 * c.samples);
    }
  }
}

// A B A: the third vertex of each sample is the first again, and B is the
// next strip's A (the same gamma, alpha one step on).
TEST_F(MeridianGeometryTest, EachSampleIsASpurToTheNextCircleAndBack) {
  // Using count++ as the index appends: the record lands in the old last-plus-one slot and the
  // count then covers it.
  collection.setRecord(collection.count++, static_cast<int>(AffineType::Rotate),
                       degreesToRadians(20), 1, 0, 1, 0, 0, 0);
  prepare(2, vector4(1, 0.5f, -1, 2));
  computeAll();
  for (int i = 0; i < kStrips; ++i) {
    for (int j = 0; j < 25; ++j) {
      SCOPED_TRACE(testing::Message() << "strip " << i << " sample " << j);
      const Point3* v = &strips[i].vertices[3 * j];
      EXPECT_TRUE(sameBits(v[0], v[2]));
      // Neighbours share the very same alpha, so their vertices must match to the bit. The last
      // strip's 360 degrees and strip 0's 0 degrees differ by rounding in sine and cosine, hence
      // the tolerance there.
      if (i + 1 < kStrips) {
        EXPECT_TRUE(sameBits(strips[i + 1].vertices[3 * j], v[1]));
      } else {
        // Strip 23 reaches 360 degrees, the circle of strip 0.
        EXPECT_TRUE(near(strips[0].vertices[3 * j], v[1], 1e-6));
      }
    }
  }
}

TEST_F(MeridianGeometryTest, EveryStripStartsAtThePoleWithAnEmptyCollection) {
  // At the pole gamma is 0, which leaves x, y and q at zero and z at 1. With no q to project, the
  // direction cannot matter, whether its q is negative, tiny or the only part.
  for (const Point4 direction : {vector4(2, 0, 0, 1), vector4(1, 2, 3, -0.5f), vector4(0, 0, 0, 1),
                                 vector4(-7, 3, 1, 1e-3f)}) {
    for (int index : {0, 1, 5, -3}) {
      SCOPED_TRACE(testing::Message()
                   << "meridian " << index << " along (" << direction.x << ", " << direction.y
                   << ", " << direction.z << ", " << direction.q << ")");
      prepare(index, direction);
      computeAll();
      for (const MeridianStrip& strip : strips) {
        EXPECT_EQ(strip.vertices[0].x, 0.0f);
        EXPECT_EQ(strip.vertices[0].y, 0.0f);
        EXPECT_EQ(strip.vertices[0].z, 1.0f);
      }
    }
  }
}

TEST_F(MeridianGeometryTest, MeridianZeroIsOneGreatCircleInTheZQPlane) {
  // Along q the projection drops q and shows x, y and z as they are.
  prepare(0, vector4(0, 0, 0, 1));
  computeAll();
  for (int i = 0; i < kStrips; ++i) {
    for (int k = 0; k < kVertices; ++k) {
      SCOPED_TRACE(testing::Message() << "strip " << i << " vertex " << k);
      const Point3& v = strips[i].vertices[k];
      EXPECT_EQ(v.x, 0.0f);
      EXPECT_EQ(v.y, 0.0f);
      // All strips are the same circle, and every spur has length zero.
      EXPECT_TRUE(sameBits(strips[0].vertices[k], v));
      // 3 * (k / 3) is the first vertex of the sample that k belongs to; vertex 16, for example,
      // is compared with vertex 15.
      EXPECT_TRUE(sameBits(strips[i].vertices[3 * (k / 3)], v));
    }
  }
  // z runs over cos(gamma): 1 at the pole, -1 half way round.
  EXPECT_EQ(strips[0].vertices[3 * 12].z, -1.0f);
  // Sample 6 is at 90 degrees, whose cosine is not exactly zero once the angle has been rounded.
  EXPECT_NEAR(strips[0].vertices[3 * 6].z, 0.0f, 1e-7);
}

// Six steps of 15 degrees make 90, where q vanishes up to rounding. That remainder is why the two
// projections are compared with a tolerance and not bit for bit.
TEST_F(MeridianGeometryTest, MeridianSixHasNoQAndIsTheUnitTwoSphere) {
  // With q = 0 the projection vector does not matter.
  prepare(6, vector4(0, 0, 0, 1));
  computeAll();
  static MeridianStrip alongQ[kStrips];
  for (int i = 0; i < kStrips; ++i) alongQ[i] = strips[i];
  prepare(6, vector4(1, 1, 1, 1));
  computeAll();
  for (int i = 0; i < kStrips; ++i) {
    for (int k = 0; k < kVertices; ++k) {
      SCOPED_TRACE(testing::Message() << "strip " << i << " vertex " << k);
      const Point3& v = alongQ[i].vertices[k];
      EXPECT_TRUE(near(v, strips[i].vertices[k], 1e-7));
      EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0, 1e-6);
    }
  }
}

// Negating the index flips the sign of x and y but keeps z and q, which is the same as adding 180
// degrees to alpha. That is 12 strips of 15 degrees, so strip 15 here pairs with strip 3 of
// meridian 1.
TEST_F(MeridianGeometryTest, MinusOneIsMeridianOneTurnedHalfWayRound) {
  const Point4 direction = vector4(2, -1, 0.5f, 1);
  prepare(1, direction);
  computeAll();
  static MeridianStrip one[kStrips];
  for (int i = 0; i < kStrips; ++i) one[i] = strips[i];
  prepare(-1, direction);
  computeAll();
  for (int i = 0; i < kStrips; ++i) {
    for (int k = 0; k < kVertices; ++k) {
      SCOPED_TRACE(testing::Message() << "strip " << i << " vertex " << k);
      EXPECT_TRUE(near(one[(i + 12) % kStrips].vertices[k], strips[i].vertices[k], 1e-6));
    }
  }
  // Not the same strip for strip: the figure is turned, not unchanged.
  EXPECT_FALSE(near(one[3].vertices[18], strips[3].vertices[18], 1e-3));
}

// Vertices 72 to 74 are sample 24, at 360 degrees, and must meet sample 0.
TEST_F(MeridianGeometryTest, TheLastSampleClosesTheCircle) {
  collection.setRecord(collection.count++, static_cast<int>(AffineType::Scale), 2, 1, 3, 1, 1, 1,
                       1);
  prepare(4, vector4(2, 0, 0, 1));
  computeAll();
  for (int i = 0; i < kStrips; ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(near(strips[i].vertices[k], strips[i].vertices[72 + k], 1e-6))
          << "strip " << i << " vertex " << k;
    }
  }
}

TEST_F(MeridianGeometryTest, StripsInAnyOrderAndAfterANewPrepareAreTheSame) {
  const Point4 direction = vector4(2, 0, 0, 1);
  prepare(3, direction);
  computeAll();
  static MeridianStrip ascending[kStrips];
  for (int i = 0; i < kStrips; ++i) ascending[i] = strips[i];

  // Another meridian first, so that nothing left from it may show.
  prepare(5, vector4(0, 1, 0, 1));
  computeAll();
  prepare(3, direction);
  MeridianStrip strip;
  // The order jumps both ways, repeats 7 and then moves on to its neighbour 8, so anything carried
  // over from one strip to the next would show up as a difference.
  for (int i : {23, 7, 22, 0, 7, 8, 6, 12, 1}) {
    geometry.computeStrip(i, strip);
    ASSERT_EQ(strip.vertexCount, kVertices);
    for (int k = 0; k < kVertices; ++k) {
      EXPECT_TRUE(sameBits(ascending[i].vertices[k], strip.vertices[k]))
          << "strip " << i << " vertex " << k;
    }
  }
}

// The frame composes the collection once; every vertex must still come out
// exactly as if it had gone through the whole chain on its own.
TEST_F(MeridianGeometryTest, VerticesAreBitIdenticalToTheStepByStepDefinition) {
  using T = AffineType;
  // The seven parameters stand in the order setRecord takes them; rotation angles are in radians,
  // hence the factor deg in the table.
  struct Record {
    T type;
    float p[7];
  };
  struct Case {
    const char* name;
    std::vector<Record> records;
    float globalStep;
    Point4 direction;
    int meridians[3];
  };
  const float deg = degreesToRadians(1);
  const Case cases[] = {
      {"empty", {}, 0, vector4(2, 0, 0, 1), {0, 1, 6}},
      {"rotation x-q and scale",
       {{T::Rotate, {30 * deg, 0, 0, 1, 0, 0, 0}}, {T::Scale, {1.5f, 1, 2, 0.5f, 1, 1, 1}}},
       0,
       vector4(2, 0, 0, 1),
       {1, -5, 13}},
      {"stepped, all planes",
       {{T::Translate, {0.5f, 1, -2, 0, 3, 1, 1}},
        {T::SteppedRotate, {10 * deg, 1, 2, 3, -1, 0.5f, 2}},
        {T::SteppedScale, {0.25f, 1, 1, 0.3f, 2, 1, 1}},
        {T::SteppedTranslate, {0.1f, 0, 0, 1, -1, 1, 1}}},
       3,
       vector4(0.7f, -0.3f, 1.1f, -0.9f),
       {2, 7, -11}},
      {"near-zero q of the direction",
       {{T::Rotate, {45 * deg, 0, 0, 0, 0, 0, 1}}},
       -2,
       vector4(1, 1, 1, 1e-4f),
       {3, 4, 0}},
  };
  for (const Case& c : cases) {
    // SetUp runs once per test and not per case, so the previous case's records have to be removed
    // here.
    collection.clear();
    for (const Record& r : c.records) {
      collection.setRecord(collection.count++, static_cast<int>(r.type), r.p[0], r.p[1], r.p[2],
                           r.p[3], r.p[4], r.p[5], r.p[6]);
    }
    for (int m : c.meridians) {
      SCOPED_TRACE(testing::Message() << c.name << ", meridian " << m);
      prepare(m, c.direction, c.globalStep);
      computeAll();
      static Point3 reference[kStrips * kVertices];
      // The reference is one flat array, with vertex k of strip i at i * 75 + k. The returned
      // count must be all 1800; stopping otherwise avoids comparing against values left from an
      // earlier meridian.
      ASSERT_EQ(perVertexMeridian(m, kStep, collection, c.globalStep, c.direction, reference,
                                  kStrips * kVertices),
                kStrips * kVertices);
      int mismatches = 0;
      for (int i = 0; i < kStrips; ++i) {
        for (int k = 0; k < kVertices; ++k) {
          const ::testing::AssertionResult same =
              sameBits(reference[i * kVertices + k], strips[i].vertices[k]);
          // Every mismatch is counted, but only the first three are printed, since one wrong
          // transform could spoil all 1800 vertices.
          if (!same && ++mismatches <= 3) {
            ADD_FAILURE() << "strip " << i << " vertex " << k << ": " << same.message();
          }
        }
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

}  // namespace
