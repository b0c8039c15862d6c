// The drawing plan of small scenes seen from (0, 0, 10) down the z axis,
// where the scene's origin is the window's centre (400, 300) and one unit
// across at z = 0 is 600 / (2 * 10 * tan 25 deg) = 64.3 pixels.
#include "outputs/drawing_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "outputs/solid_mesh.h"
#include "scene/projection_overlay.h"
#include "scene/scene_guides.h"

namespace {

Point3 p(float x, float y, float z) {
  Point3 q;
  q.set(x, y, z);
  return q;
}

constexpr SceneColour kBlack{0, 0, 0};
constexpr SceneColour kRed{1, 0, 0};
constexpr SceneColour kMagenta{1, 0, 1};
constexpr SceneColour kGrey{0.1f, 0.1f, 0.1f};

ViewProjection view() {
  return lookAtPerspective(p(0, 0, 10), p(0, 0, 0), p(0, 1, 0), 50.0, 800.0 / 600.0, 0.3, 300.0,
                           800, 600);
}

DrawnScene sceneOf(std::vector<DrawnLine> lines, std::vector<SolidMesh> solids = {}) {
  DrawnScene scene;
  scene.eye = p(0, 0, 10);
  scene.lines = std::move(lines);
  scene.solids = std::move(solids);
  return scene;
}

const PlanLayer& layerOf(const DrawingPlan& plan, SceneLayer layer) {
  for (const PlanLayer& planned : plan.layers) {
    if (planned.layer == layer) return planned;
  }
  static const PlanLayer none;
  return none;
}

// Every segment of a run's subpaths, each as an unordered pair.
std::multiset<std::pair<std::pair<int, int>, std::pair<int, int>>> segmentsOf(const PlanRun& run) {
  std::multiset<std::pair<std::pair<int, int>, std::pair<int, int>>> segments;
  for (const auto& path : run.subpaths) {
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
      std::pair<int, int> a{path[k].x, path[k].y};
      std::pair<int, int> b{path[k + 1].x, path[k + 1].y};
      segments.insert({std::min(a, b), std::max(a, b)});
    }
  }
  return segments;
}

TEST(DrawingPlan, LaysTheLayersBottomToTopUnderTheirNames) {
  const DrawingPlan plan = planDrawing(sceneOf({}), view());
  ASSERT_EQ(plan.layers.size(), 4u);
  const char* names[] = {"axes", "overlay", "grid", "meridian"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(layerName(plan.layers[i].layer), names[i]);
  EXPECT_EQ(plan.width, 800);
  EXPECT_EQ(plan.height, 600);
}

// A strip as the meridian draws its spurs: out to B and back, then on; and a
// segment of no length. Each segment is drawn once, in one polyline.
TEST(DrawingPlan, DrawsEachSegmentOnceAndNoneOfNoLength) {
  const Point3 a = p(0, 0, 0);
  const Point3 b = p(1, 0, 0);
  const Point3 c = p(0, 1, 0);
  const DrawingPlan plan =
      planDrawing(sceneOf({{SceneLayer::kMeridian, kBlack, 1.0f, {a, b, a, a, c}}}), view());
  const PlanLayer& meridian = layerOf(plan, SceneLayer::kMeridian);
  ASSERT_EQ(meridian.runs.size(), 1u);
  EXPECT_EQ(segmentsOf(meridian.runs[0]).size(), 2u);
  ASSERT_EQ(meridian.runs[0].subpaths.size(), 1u);
  // The origin is the window's centre, in tenths of a pixel.
  const std::vector<PlanPoint>& path = meridian.runs[0].subpaths[0];
  EXPECT_EQ(path.size(), 3u);
  EXPECT_NE(std::find(path.begin(), path.end(), PlanPoint{4000, 3000}), path.end());
}

TEST(DrawingPlan, ChainsAClosedRunIntoOnePath) {
  const DrawingPlan plan =
      planDrawing(sceneOf({{SceneLayer::kMeridian, kBlack, 1.0f, {p(0, 0, 0), p(1, 0, 0)}},
                           {SceneLayer::kMeridian, kBlack, 1.0f, {p(0, 1, 0), p(1, 1, 0)}},
                           {SceneLayer::kMeridian, kBlack, 1.0f, {p(1, 0, 0), p(1, 1, 0)}},
                           {SceneLayer::kMeridian, kBlack, 1.0f, {p(0, 0, 0), p(0, 1, 0)}}}),
                  view());
  const PlanRun& run = layerOf(plan, SceneLayer::kMeridian).runs.at(0);
  ASSERT_EQ(run.subpaths.size(), 1u);
  EXPECT_EQ(run.subpaths[0].size(), 5u);
  EXPECT_EQ(run.subpaths[0].front(), run.subpaths[0].back());
}

// The frame's order: grid, axes, overlay. The overlay's thin line on the
// wide axis is hidden by it, and on the grid by the grid, drawn first; the
// grid's thin line on the wide axis stays, above it by its layer.
TEST(DrawingPlan, LeavesOutWhatAnEarlierLineAsWideCovers) {
  const DrawingPlan plan =
      planDrawing(sceneOf({{SceneLayer::kGrid, kGrey, 1.0f, {p(-3, 0, 0), p(3, 0, 0)}},
                           {SceneLayer::kAxes, kRed, 3.0f, {p(0, 0, 0), p(2, 0, 0)}},
                           {SceneLayer::kOverlay, kMagenta, 1.0f, {p(0, 0, 0), p(-6, 0, 0)}},
                           {SceneLayer::kOverlay, kRed, 1.0f, {p(1, 0, 0), p(0, 0, 0)}}}),
                  view());
  const PlanLayer& grid = layerOf(plan, SceneLayer::kGrid);
  ASSERT_EQ(grid.runs.size(), 1u);
  EXPECT_EQ(segmentsOf(grid.runs[0]).size(), 1u);
  ASSERT_EQ(layerOf(plan, SceneLayer::kAxes).runs.size(), 1u);
  // Of the magenta line only its part beyond the grid's end (x < -3) is
  // left; the red ray lies wholly on the axis.
  const PlanLayer& overlay = layerOf(plan, SceneLayer::kOverlay);
  ASSERT_EQ(overlay.runs.size(), 1u);
  EXPECT_TRUE(overlay.runs[0].colour == kMagenta);
  const auto magenta = segmentsOf(overlay.runs[0]);
  ASSERT_EQ(magenta.size(), 1u);
  const PlanPoint gridEnd = grid.runs[0].subpaths[0].front().x < grid.runs[0].subpaths[0].back().x
                                ? grid.runs[0].subpaths[0].front()
                                : grid.runs[0].subpaths[0].back();
  EXPECT_EQ(magenta.begin()->second.first, gridEnd.x);
}

// A line behind the z axis' cone, which points at the eye, is cut in two
// around the cone's outline; one in front of it is whole. The cone's
// outline comes first in its layer, filled.
TEST(DrawingPlan, CutsWhatASolidHides) {
  SolidMesh cone = solidMesh(axisCone(ConeAxis::kZ, 2));
  cone.layer = SceneLayer::kAxes;
  cone.colour = {0, 0, 1};
  const DrawingPlan plan = planDrawing(
      sceneOf({{SceneLayer::kMeridian, kBlack, 1.0f, {p(-1, 0, 0), p(1, 0, 0)}},
               {SceneLayer::kMeridian, kBlack, 1.0f, {p(-1, 0.05f, 3), p(1, 0.05f, 3)}}},
              {cone}),
      view());
  const PlanLayer& axes = layerOf(plan, SceneLayer::kAxes);
  ASSERT_EQ(axes.runs.size(), 1u);
  EXPECT_TRUE(axes.runs[0].filled);
  // The 12 corners of the base ring around the tip, seen from straight above.
  EXPECT_EQ(axes.runs[0].subpaths.at(0).size(), 12u);
  const PlanLayer& meridian = layerOf(plan, SceneLayer::kMeridian);
  ASSERT_EQ(meridian.runs.size(), 1u);
  EXPECT_EQ(segmentsOf(meridian.runs[0]).size(), 3u);
}

// The overlay's ball behind the z axis' cone, seen from straight above:
// the ball's layer lies over the axes', so the cone's outline and the part
// of the axis in front of the ball are cut out of it; a ball in front of
// the cone has nothing cut out.
TEST(DrawingPlan, CutsOutOfASolidWhatALowerLayerHasInFrontOfIt) {
  SolidMesh cone = solidMesh(axisCone(ConeAxis::kZ, 2));
  cone.layer = SceneLayer::kAxes;
  cone.colour = {0, 0, 1};
  for (float z : {-1.0f, 5.0f}) {
    SolidMesh ball = solidMesh(overlayBall(p(0, 0, z)));
    ball.layer = SceneLayer::kOverlay;
    ball.colour = kMagenta;
    const DrawingPlan plan = planDrawing(
        sceneOf({{SceneLayer::kAxes, {0, 0, 1}, 3.0f, {p(0, 0, 0), p(0, 0, 2)}}}, {cone, ball}),
        view());
    const PlanLayer& overlay = layerOf(plan, SceneLayer::kOverlay);
    ASSERT_EQ(overlay.runs.size(), 1u);
    if (z > 2.5f) {
      EXPECT_TRUE(overlay.runs[0].cutOut.empty());
      continue;
    }
    ASSERT_EQ(overlay.runs[0].cutOut.size(), 1u);
    EXPECT_TRUE(overlay.runs[0].cutOut[0].filled);
    EXPECT_EQ(overlay.runs[0].cutOut[0].subpaths,
              layerOf(plan, SceneLayer::kAxes).runs[0].subpaths);
  }
}

// Each stretch of one colour and width in the frame's order is a run of its
// own.
// Where a line of a lower layer crosses a higher one in front of it (the
// axis nearer the eye than the cage), the stretch of it through the higher
// line's stroke is cut out of the higher: half of both widths on each side
// of the crossing, and half a pixel, at a right angle. Not where it lies
// behind, nor where the two meet in space and the higher was drawn first
// (the grid, which the depth test keeps), nor where a line of the higher
// run lies along the lower one, which the cut would take as well.
TEST(DrawingPlan, CutsOutOfALineWhatALowerLayerCrossesInFrontOfIt) {
  const struct {
    const char* name;
    std::vector<DrawnLine> lines;
    SceneLayer upper;
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> cut;
  } cases[] = {
      {"in front",
       {{SceneLayer::kAxes, kRed, 3.0f, {p(-2, 0, 1), p(2, 0, 1)}},
        {SceneLayer::kMeridian, kBlack, 1.0f, {p(0, -2, 0), p(0, 2, 0)}}},
       SceneLayer::kMeridian,
       {{{3975, 3000}, {4025, 3000}}}},
      {"behind",
       {{SceneLayer::kAxes, kRed, 3.0f, {p(-2, 0, -1), p(2, 0, -1)}},
        {SceneLayer::kMeridian, kBlack, 1.0f, {p(0, -2, 0), p(0, 2, 0)}}},
       SceneLayer::kMeridian,
       {}},
      {"meeting, the lower drawn first",
       {{SceneLayer::kAxes, kRed, 3.0f, {p(-2, 0, 0), p(2, 0, 0)}},
        {SceneLayer::kMeridian, kBlack, 1.0f, {p(0, -2, 0), p(0, 2, 0)}}},
       SceneLayer::kMeridian,
       {{{3975, 3000}, {4025, 3000}}}},
      {"meeting, the higher drawn first",
       {{SceneLayer::kGrid, kGrey, 1.0f, {p(0, -2, 0), p(0, 2, 0)}},
        {SceneLayer::kAxes, kRed, 3.0f, {p(-2, 0, 0), p(2, 0, 0)}}},
       SceneLayer::kGrid,
       {}},
      {"a line of the run along the lower one",
       {{SceneLayer::kGrid, kGrey, 1.0f, {p(0, -2, 0), p(0, 2, 0), p(-2, 0, 1), p(2, 0, 1)}},
        {SceneLayer::kAxes, kRed, 3.0f, {p(-2, 0, 1), p(2, 0, 1)}}},
       SceneLayer::kGrid,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingPlan plan = planDrawing(sceneOf(c.lines), view());
    const PlanLayer& upper = layerOf(plan, c.upper);
    ASSERT_EQ(upper.runs.size(), 1u);
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> cut;
    for (const PlanRun& run : upper.runs[0].cutOut) {
      EXPECT_FALSE(run.filled);
      EXPECT_EQ(run.width, 3.0f);
      for (const auto& segment : segmentsOf(run)) cut.insert(segment);
    }
    EXPECT_EQ(cut, c.cut);
  }
}

TEST(DrawingPlan, MakesARunOfEachStretchOfOneStyle) {
  const DrawingPlan plan =
      planDrawing(sceneOf({{SceneLayer::kOverlay, kMagenta, 1.0f, {p(0, 0, 0), p(0, 1, 0)}},
                           {SceneLayer::kOverlay, kMagenta, 1.0f, {p(0, 1, 0), p(1, 1, 0)}},
                           {SceneLayer::kOverlay, kRed, 1.0f, {p(0, 0, 1), p(0, 1, 1)}},
                           {SceneLayer::kOverlay, kMagenta, 1.0f, {p(0, 0, 2), p(0, 1, 2)}}}),
                  view());
  const PlanLayer& overlay = layerOf(plan, SceneLayer::kOverlay);
  ASSERT_EQ(overlay.runs.size(), 3u);
  EXPECT_EQ(overlay.runs[0].subpaths.size(), 1u);
  EXPECT_EQ(overlay.runs[0].subpaths[0].size(), 3u);
  EXPECT_TRUE(overlay.runs[1].colour == kRed);
}

// Behind the eye nothing is drawn; a line through the near plane keeps its
// part in front.
TEST(DrawingPlan, DrawsOnlyWhatLiesBeforeTheEye) {
  const DrawingPlan plan =
      planDrawing(sceneOf({{SceneLayer::kMeridian, kBlack, 1.0f, {p(0, 0, 11), p(1, 0, 12)}},
                           {SceneLayer::kMeridian, kBlack, 1.0f, {p(0, 0.5f, 0), p(0, 0.5f, 20)}}}),
                  view());
  const PlanRun& run = layerOf(plan, SceneLayer::kMeridian).runs.at(0);
  ASSERT_EQ(segmentsOf(run).size(), 1u);
}

}  // namespace
