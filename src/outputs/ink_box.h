// Where a picture's ink lies, for a page cut tight to it (--crop): the box
// around everything drawn, a margin wider, in whole pixels of the window
// (y downward) and never beyond it; the whole window when nothing is drawn.
#pragma once

#include <vector>

#include "outputs/axis_labels.h"
#include "outputs/drawing_plan.h"
#include "outputs/frame_image.h"

struct InkBox {
  int left = 0;
  int top = 0;
  int right = 0;  // past the last column and row
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

constexpr int kCropMargin = 8;

// From a drawing's plan: every run's points, half its line's width wider,
// and each label's letters as 16-pixel type sets them.
InkBox inkBox(const DrawingPlan& plan, const std::vector<PlacedLabel>& labels);

// From pixels: every one that is not white. `margin` in pixels.
InkBox pixelInkBox(const FrameImage& image, int margin);
