/*
 * Finds the whole-pixel box around what is drawn, either from a plan's points and labels or from
 * finished pixels. Both ways feed small rectangles to one Extent, which keeps the outermost edges
 * seen. Rounding, margin and clamping come once, at the end, so they act on the whole extent and
 * not on each piece.
 */
#include "outputs/ink_box.h"

#include <algorithm>
#include <cmath>

namespace {

class Extent {
 public:
  void take(double left, double top, double right, double bottom) {
    left_ = std::min(left_, left);
    top_ = std::min(top_, top);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
  }

  InkBox box(int width, int height, int margin) const {
    // The bounds start inverted, so left_ still exceeds right_ when nothing was taken.
    if (!(left_ <= right_)) return {0, 0, width, height};
    // Rounds outward: ink from 10.3 to 20.2 with a margin of 8 gives 2 to 29.
    return {std::max(0, static_cast<int>(std::floor(left_)) - margin),
            std::max(0, static_cast<int>(std::floor(top_)) - margin),
            std::min(width, static_cast<int>(std::ceil(right_)) + margin),
            std::min(height, static_cast<int>(std::ceil(bottom_)) + margin)};
  }

 private:
  double left_ = 1e300;
  double top_ = 1e300;
  double right_ = -1e300;
  double bottom_ = -1e300;
};

// A label's letters (x, y, z, q: lower case): about 0.6 of the type's size
// wide and as high above the baseline, a fifth below.
constexpr double kLetterWidth = 0.6;
constexpr double kLetterHeight = 0.6;

}  // namespace

InkBox inkBox(const DrawingPlan& plan, const std::vector<PlacedLabel>& labels) {
  Extent extent;
  for (const PlanLayer& layer : plan.layers) {
    for (const PlanRun& run : layer.runs) {
      const double half = run.filled ? 0.0 : run.width / 2.0;
      for (const auto& subpath : run.subpaths) {
        for (const PlanPoint& p : subpath) {
          extent.take(p.x / 10.0 - half, p.y / 10.0 - half, p.x / 10.0 + half, p.y / 10.0 + half);
        }
      }
    }
  }
  for (const PlacedLabel& label : labels) {
    extent.take(label.at.x, label.at.y - kLetterHeight * kLabelSize,
                label.at.x + kLetterWidth * kLabelSize * static_cast<double>(label.text.size()),
                label.at.y + kLabelSize / 5.0);
  }
  return extent.box(plan.width, plan.height, kCropMargin);
}

InkBox pixelInkBox(const FrameImage& image, int margin) {
  Extent extent;
  for (int row = 0; row < image.height; ++row) {
    const unsigned char* p = image.rgb + static_cast<std::size_t>(row) * image.width * 3;
    // Extents count downward, so a bottom-up image's first stored row is the lowest.
    const int y = image.bottomUp ? image.height - 1 - row : row;
    for (int x = 0; x < image.width; ++x, p += 3) {
      if (p[0] != 255 || p[1] != 255 || p[2] != 255) extent.take(x, y, x + 1, y + 1);
    }
  }
  return extent.box(image.width, image.height, margin);
}
