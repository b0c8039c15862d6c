// A strip of the cage in words: its points, and the span of those in view
// in the description's thirds, from hand-made scenes whose places on the
// screen can be worked out by hand.
#include "web/platform/cage_strip_words.h"

#include <gtest/gtest.h>

namespace {

// A square lens of 90 degrees looking down z from 10: a point at depth d
// and (x, y) is on the screen at (x / d, y / d).
constexpr ScreenLens kSquareLens{90.0, 1.0, 0.5, 100.0};

FrameScene twoStrips() {
  FrameScene scene;
  scene.camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
  // Not the cage: not counted, not said.
  scene.beginBlock(SceneLayer::kAxes, LinePrimitive::kLines);
  scene.addVertex(0, 0, 0);
  scene.addVertex(5, 0, 0);
  // Across the screen from the left third to the right, in the top third.
  scene.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
  scene.addVertex(-8, 5, 0);
  scene.addVertex(0, 6, 0);
  scene.addVertex(8, 7, 0);
  // One point in the middle, one behind the eye (not in view).
  scene.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
  scene.addVertex(1, -1, 0);
  scene.addVertex(0, 0, 20);
  return scene;
}

TEST(CageStripWordsTest, SaysEachStripsPointsAndTheirSpan) {
  const FrameScene scene = twoStrips();
  EXPECT_EQ(describeCageStrip(scene, kSquareLens, 0),
            "Strip 1 of 2: 3 points, on the screen left to right from the left third to the right "
            "third, bottom to top within the top third.");
  EXPECT_EQ(describeCageStrip(scene, kSquareLens, 1),
            "Strip 2 of 2: 2 points, on the screen left to right within the middle, bottom to top "
            "within the middle.");
}

TEST(CageStripWordsTest, AStripOutOfViewOrNotThere) {
  FrameScene scene;
  scene.camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
  scene.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
  scene.addVertex(0, 0, 20);
  EXPECT_EQ(describeCageStrip(scene, kSquareLens, 0),
            "Strip 1 of 1: 1 point, none of them in view.");
  EXPECT_EQ(describeCageStrip(scene, kSquareLens, 1), "");
  EXPECT_EQ(describeCageStrip(scene, kSquareLens, -1), "");
  EXPECT_EQ(describeCageStrip(FrameScene(), kSquareLens, 0), "");
}

}  // namespace
