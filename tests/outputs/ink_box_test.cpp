// The ink's box for a cropped page: lines half their width wider, a margin
// around, clamped to the window, the window itself when nothing is drawn;
// and from pixels, whichever way their rows run.
#include "outputs/ink_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectBox(const InkBox& box, int left, int top, int right, int bottom) {
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.top, top);
  EXPECT_EQ(box.right, right);
  EXPECT_EQ(box.bottom, bottom);
}

TEST(InkBox, IsTheLinesBoxWithItsMarginInsideTheWindow) {
  DrawingPlan plan;
  plan.layers.resize(1);
  expectBox(inkBox(plan, {}), 0, 0, 800, 600);
  PlanRun run;
  run.width = 3.0f;
  run.subpaths = {{{1000, 2000}, {3000, 2500}}};
  plan.layers[0].runs.push_back(run);
  expectBox(inkBox(plan, {}), 90, 190, 310, 260);
  plan.layers[0].runs[0].subpaths = {{{20, 20}, {7990, 5990}}};
  expectBox(inkBox(plan, {}), 0, 0, 800, 600);
  // A label: its letters right of and above its baseline.
  plan.layers[0].runs.clear();
  expectBox(inkBox(plan, {{"x", {100.0, 100.0}, {}}}), 92, 82, 118, 112);
}

TEST(InkBox, FromPixelsIsWhatIsNotWhiteWhicheverWayTheRowsRun) {
  std::vector<unsigned char> rgb(10 * 6 * 3, 255);
  const FrameImage image{10, 6, rgb.data(), false};
  expectBox(pixelInkBox(image, 1), 0, 0, 10, 6);
  rgb[(2 * 10 + 3) * 3] = 0;
  expectBox(pixelInkBox(image, 1), 2, 1, 5, 4);
  const FrameImage bottomUp{10, 6, rgb.data(), true};
  expectBox(pixelInkBox(bottomUp, 1), 2, 2, 5, 5);
}

}  // namespace
