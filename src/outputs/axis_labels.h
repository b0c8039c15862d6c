// The axes' names at their arrowheads, for a figure read without the
// viewer: x, y and z at the tips of the axes' cones, named by the way each
// points, and q at the overlay's ball, each in its solid's colour; and
// where each stands in a picture, a little right of and above its point.
#pragma once

#include <string>
#include <vector>

#include "geom/point3.h"
#include "outputs/view_projection.h"
#include "scene/frame_scene.h"

struct AxisLabel {
  std::string text;
  Point3 at;  // scene coordinates
  SceneColour colour;
};

// In the frame's order; only what the frame draws.
std::vector<AxisLabel> axisLabels(const FrameScene& scene);

// Pixels right of and above the point where a label's text begins.
constexpr double kLabelOffset = 6.0;
// The text's size in pixels (points on the page).
constexpr int kLabelSize = 16;

struct PlacedLabel {
  std::string text;
  WindowPoint at;  // where its baseline begins
  SceneColour colour;
};

// The labels whose points lie in front of the eye, placed in `view`'s
// window.
std::vector<PlacedLabel> placedLabels(const std::vector<AxisLabel>& labels,
                                      const ViewProjection& view);
