// DrawingPlan: a frame as a flat vector drawing, computed before anything is
// written. Window positions are whole tenths of a pixel (y downward), as fine
// as a picture of the view's pixels needs.
//
// The layers come bottom to top: axes, overlay, grid, meridian. Within one,
// its solids come first (as the outline of each, farthest first), then its
// lines, one run for each stretch of one colour and width in the frame's
// order. What a picture would not show is left out: the parts of lines that
// a solid hides, segments of no length, segments drawn twice, and the parts
// of a line that lie on one drawn earlier at least as wide, which the depth
// test lets the earlier one keep. The one line drawn earlier and narrower
// over a later one, the grid over the axes, is above it by its layer. What
// of a lower layer lies in front of a solid of a higher one (an axis or a
// cone before the overlay's ball) is cut out of that solid.
#pragma once

#include <vector>

#include "outputs/drawn_scene.h"
#include "outputs/view_projection.h"

struct PlanPoint {
  int x = 0;  // tenths of a pixel
  int y = 0;
};

inline bool operator==(const PlanPoint& a, const PlanPoint& b) { return a.x == b.x && a.y == b.y; }

// One path: stroked polylines, or filled closed outlines.
struct PlanRun {
  SceneColour colour;
  float width = 1.0f;
  bool filled = false;
  std::vector<std::vector<PlanPoint>> subpaths;
  // What of the layers under it lies in front of it, cut out of it: for a
  // solid's outline, other solids' outlines and parts of lines; for lines,
  // the stretches of lower lines where they cross in front.
  std::vector<PlanRun> cutOut;
};

struct PlanLayer {
  SceneLayer layer = SceneLayer::kAxes;
  std::vector<PlanRun> runs;
};

struct DrawingPlan {
  int width = 800;
  int height = 600;
  std::vector<PlanLayer> layers;  // bottom to top, each present even when empty
};

DrawingPlan planDrawing(const DrawnScene& scene, const ViewProjection& view);
