// What of a segment a picture shows: spans hidden behind a solid, spans
// lying on an earlier line, and what is left of [0, 1].
#include "outputs/segment_visibility.h"

#include <gtest/gtest.h>

#include "outputs/solid_mesh.h"
#include "scene/projection_overlay.h"
#include "scene/scene_guides.h"

namespace {

Point3 p(float x, float y, float z) {
  Point3 q;
  q.set(x, y, z);
  return q;
}

struct SpansCase {
  std::vector<Span> hidden;
  std::vector<Span> visible;
};

class VisibleSpans : public testing::TestWithParam<SpansCase> {};

TEST_P(VisibleSpans, AreWhatTheHiddenLeave) {
  const std::vector<Span> visible = visibleSpans(GetParam().hidden);
  ASSERT_EQ(visible.size(), GetParam().visible.size());
  for (std::size_t i = 0; i < visible.size(); ++i) {
    EXPECT_EQ(visible[i].from, GetParam().visible[i].from) << i;
    EXPECT_EQ(visible[i].to, GetParam().visible[i].to) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, VisibleSpans,
    testing::Values(SpansCase{{}, {{0.0, 1.0}}}, SpansCase{{{0.0, 1.0}}, {}},
                    // Overlapping and out of order: one hidden stretch.
                    SpansCase{{{0.5, 0.75}, {0.25, 0.5}}, {{0.0, 0.25}, {0.75, 1.0}}},
                    // One inside another; a part too short to see is dropped.
                    SpansCase{{{0.125, 0.875}, {0.25, 0.5}, {0.8750000001, 1.0}}, {{0.0, 0.125}}}));

struct OnCase {
  const char* name;
  Point3 p, q, e0, e1;
  bool lies;
  Span span;
};

class LiesOn : public testing::TestWithParam<OnCase> {};

TEST_P(LiesOn, FindsTheSharedStretch) {
  const OnCase& c = GetParam();
  Span span;
  ASSERT_EQ(liesOn(c.p, c.q, c.e0, c.e1, span), c.lies);
  if (!c.lies) return;
  EXPECT_DOUBLE_EQ(span.from, c.span.from);
  EXPECT_DOUBLE_EQ(span.to, c.span.to);
}

// The overlay's q axis image from the origin to (-6, 0, 0) lies on the grid
// line from -3 to 3 for its first half; the y axis lies on the grid's line
// through the origin all along, in either direction.
INSTANTIATE_TEST_SUITE_P(
    Table, LiesOn,
    testing::Values(
        OnCase{"HalfOnTheGrid", p(0, 0, 0), p(-6, 0, 0), p(-3, 0, 0), p(3, 0, 0), true, {0.0, 0.5}},
        OnCase{"AllOnTheGrid", p(0, 2, 0), p(0, 0, 0), p(0, -3, 0), p(0, 3, 0), true, {0.0, 1.0}},
        OnCase{"Parallel", p(0, 0, 1), p(0, 2, 1), p(0, -3, 0), p(0, 3, 0), false, {}},
        OnCase{"Crossing", p(-1, 1, 0), p(1, -1, 0), p(0, -3, 0), p(0, 3, 0), false, {}},
        OnCase{"Beyond", p(0, 4, 0), p(0, 5, 0), p(0, -3, 0), p(0, 3, 0), false, {}},
        OnCase{"TouchingAtAnEnd", p(0, 3, 0), p(0, 5, 0), p(0, -3, 0), p(0, 3, 0), false, {}}),
    [](const testing::TestParamInfo<OnCase>& info) { return std::string(info.param.name); });

// Lines near the x axis' cone (base at x = 2 with radius 0.1, tip at 2.5):
// what lies behind it seen from the eye is hidden, what lies in front of it
// or beside it is not.
struct HiddenCase {
  const char* name;
  Point3 eye, p, q;
  std::vector<Span> hidden;  // merged
};

class HiddenBySolid : public testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenBySolid, IsWhatTheConeCovers) {
  const HiddenCase& c = GetParam();
  std::vector<Span> hidden;
  addHiddenBySolid(c.p, c.q, c.eye, solidMesh(axisCone(ConeAxis::kX, 2)), hidden);
  const std::vector<Span> visible = visibleSpans(hidden);
  const std::vector<Span> expected = visibleSpans(c.hidden);
  ASSERT_EQ(visible.size(), expected.size());
  for (std::size_t i = 0; i < visible.size(); ++i) {
    EXPECT_NEAR(visible[i].from, expected[i].from, 1e-6) << i;
    EXPECT_NEAR(visible[i].to, expected[i].to, 1e-6) << i;
  }
}

// From the eye at (2.25, 10, 0), above the cone's middle: a line along z at
// y = -1, under the cone, is hidden where the cone's shadow falls on it. The
// rays lie in the plane x = 2.25, where the cone's section is its ring at
// half size, corners at z = +-0.05 on y = 0; cast from 10 above onto y = -1,
// |z| < 0.05 * 11 / 10 = 0.055, t = 0.5 -+ 0.0275.
INSTANTIATE_TEST_SUITE_P(
    Table, HiddenBySolid,
    testing::Values(
        HiddenCase{"Under",
                   p(2.25f, 10, 0),
                   p(2.25f, -1, -1),
                   p(2.25f, -1, 1),
                   {{0.5 - 0.0275, 0.5 + 0.0275}}},
        HiddenCase{"InFront", p(2.25f, 10, 0), p(2.25f, 1, -1), p(2.25f, 1, 1), {}},
        HiddenCase{"Beside", p(2.25f, 10, 0), p(3, -1, -1), p(3, -1, 1), {}},
        // A line across the base's plane at the base's depth: the depth test
        // keeps the line drawn first, so the cone hides none of it.
        HiddenCase{"OnTheBase", p(-1.6f, 5, 2), p(2, -3, 0), p(2, 3, 0), {}},
        // The axis itself, seen from beyond the tip at (10, 2, 0): the ray
        // from (x, 0, 0) crosses the base's plane at height 2 (2 - x) / (10 - x),
        // inside the base (below 0.1) for x > 30 / 19, where the cone hides the
        // axis: t > 15 / 19.
        HiddenCase{"TheAxisFromBeyond", p(10, 2, 0), p(0, 0, 0), p(2, 0, 0), {{15.0 / 19.0, 1.0}}}),
    [](const testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

}  // namespace
