// The axes' names: one for each cone, named by where it points, at its tip,
// and q at the overlay's ball; placed right of and above their points, and
// left out behind the eye.
#include "outputs/axis_labels.h"

#include <gtest/gtest.h>

#include "app/accessible_frame.h"
#include "scene/scene_builder.h"
#include "start_frame_scene.h"

namespace {

TEST(AxisLabels, NameEachConeAtItsTipAndTheBallAtItsCentre) {
  const FrameScene frame = startFrameScene();
  const std::vector<AxisLabel> labels = axisLabels(frame);
  ASSERT_EQ(labels.size(), 4u);
  // Solids are gathered in the order of the frame's steps, not of the solids array, so that
  // solids[axis] pairs with labels[axis] and the ball comes fourth.
  std::vector<const SceneSolid*> solids;
  for (const SceneStep& step : frame.steps) {
    if (step.kind == SceneStepKind::kSolid) solids.push_back(&frame.solids[step.index]);
  }
  // The count must hold before solids[0] to solids[3] are read below.
  ASSERT_EQ(solids.size(), 4u);
  const char* names[] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(names[axis]);
    const AxisLabel& label = labels[axis];
    EXPECT_EQ(label.text, names[axis]);
    EXPECT_TRUE(label.colour == solids[axis]->colour);
    const double at[3] = {label.at.x, label.at.y, label.at.z};
    const double base[3] = {solids[axis]->translation.x, solids[axis]->translation.y,
                            solids[axis]->translation.z};
    for (int k = 0; k < 3; ++k) {
      // A cone's translation is its base, and its tip lies one height further along its own axis:
      // for y only k == 1 adds the height, while x and z stay the base's.
      const double expected = base[k] + (k == axis ? solids[axis]->height : 0.0);
      EXPECT_NEAR(at[k], expected, 1e-6) << k;
    }
  }
  EXPECT_EQ(labels[3].text, "q");
  EXPECT_EQ(labels[3].at.x, static_cast<float>(solids[3]->translation.x));
}

TEST(AxisLabels, ArePlacedBesideTheirPointsAndNotBehindTheEye) {
  const FrameScene frame = startFrameScene();
  const ViewProjection view = viewProjectionOf(frame.camera, viewerLens(), 800, 600);
  std::vector<AxisLabel> labels = axisLabels(frame);
  const WindowPoint x = toWindow(view, toClip(view, labels[0].at));
  std::vector<PlacedLabel> placed = placedLabels(labels, view);
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[0].at.x, x.x + kLabelOffset);
  // Window y grows downwards, so subtracting the offset puts the name above its point.
  EXPECT_EQ(placed[0].at.y, x.y - kLabelOffset);
  // Twice the eye's position lies beyond the eye as seen from the origin, which puts the x label's
  // point behind the viewer.
  labels[0].at.set(2.0f * frame.camera.eye.x, 2.0f * frame.camera.eye.y, 2.0f * frame.camera.eye.z);
  placed = placedLabels(labels, view);
  ASSERT_EQ(placed.size(), 3u);
  // The label left out leaves no gap: y moves up to index 0.
  EXPECT_EQ(placed[0].text, "y");
}

}  // namespace
