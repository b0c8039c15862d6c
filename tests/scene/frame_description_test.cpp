// The frame's words from hand-made scenes: where the lens puts a point, the
// screen's thirds, the size words at their thresholds, and a whole
// description of a scene small enough to work out by hand.
#include "scene/frame_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A square lens of 90 degrees: a point at depth d and height h is at y = h / d.
constexpr ScreenLens kSquareLens{90.0, 1.0, 0.5, 100.0};

// The eye is 10 up the z axis and faces the origin, so a point's depth is 10 - z and its screen
// place is x / (10 - z), y / (10 - z).
SceneCamera lookingDownZ() { return {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}; }

TEST(ScreenLensTest, PlacesPointsAsThePerspectiveDoes) {
  const ScreenPoint p = screenPoint(lookingDownZ(), kSquareLens, {2, -5, 0});
  EXPECT_NEAR(p.x, 0.2, 1e-15);
  EXPECT_NEAR(p.y, -0.5, 1e-15);
  // Distance is depth along the line of sight, not the straight line from the eye, which would be
  // sqrt(129), about 11.36.
  EXPECT_EQ(p.distance, 10.0);
  EXPECT_TRUE(p.inDepth);
  EXPECT_FALSE(screenPoint(lookingDownZ(), kSquareLens, {0, 0, 10.25}).inDepth);  // too near
  EXPECT_FALSE(screenPoint(lookingDownZ(), kSquareLens, {0, 0, 20}).inDepth);     // behind
  EXPECT_FALSE(screenPoint(lookingDownZ(), kSquareLens, {0, 0, -95}).inDepth);    // too far
}

// Each limit belongs to the inner word: exactly a third from the centre is still the middle, and
// exactly 1 is still on the screen. The same numbers serve both directions; the flag picks the
// words.
TEST(FrameDescriptionTest, ScreenThirdsAndEdges) {
  const struct {
    double place;
    const char* across;
    const char* up;
  } cases[] = {
      {-1.5, "beyond the left edge", "below the bottom edge"},
      {-1.0, "the left third", "the bottom third"},
      {-0.34, "the left third", "the bottom third"},
      {-1.0 / 3.0, "the middle", "the middle"},
      {1.0 / 3.0, "the middle", "the middle"},
      {0.34, "the right third", "the top third"},
      {1.0, "the right third", "the top third"},
      {1.01, "beyond the right edge", "above the top edge"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(screenPlaceWords(c.place, true), c.across) << c.place;
    EXPECT_STREQ(screenPlaceWords(c.place, false), c.up) << c.place;
  }
}

// With a size of 1 before, the size after is the ratio itself. The words follow the nearest
// fraction: 1.3 is closer to a third than to a quarter, and 1.875, half way between 1.75 and 2,
// already counts as twice. A change under 0.05 either way gets no words.
TEST(FrameDescriptionTest, SizeWordsAtTheirThresholds) {
  const struct {
    double after;
    const char* words;
  } cases[] = {
      {1.0, ""},
      {1.049, ""},
      {1.05, "grew by a tenth"},
      {1.25, "grew by a quarter"},
      {1.3, "grew by a third"},
      {1.6, "grew by two thirds"},
      {1.8, "grew by three quarters"},
      {1.875, "grew to twice its size"},
      {3.2, "grew to 3 times its size"},
      {0.951, ""},
      {0.95, "shrank by a tenth"},
      {0.75, "shrank by a quarter"},
      {0.5, "shrank by a half"},
      {0.125, "shrank to less than a quarter of its size"},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeChangeWords(1.0, c.after), c.words) << c.after;
  // A size of zero before leaves no ratio to take, so nothing is said.
  EXPECT_EQ(sizeChangeWords(0.0, 1.0), "");
}

// One strip of three vertices, the axes' status without its image.
FrameScene oneStrip() {
  FrameScene scene;
  scene.camera = lookingDownZ();
  scene.meridianIndex = 2;
  scene.angleStep = 30;
  scene.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
  scene.addVertex(-8, 0, 0);
  // This vertex alone sets the far end of the depth range, 10 + 0.75 = 10.75; the other two lie at
  // depth 10.
  scene.addVertex(0.5, 1.25, -0.75);
  scene.addVertex(1, 2, 0);
  scene.hasStatus = true;
  scene.status.projectionVector = {0, 0, 0, 0};
  scene.status.qImage = {NAN, NAN, NAN};
  scene.status.globalStep = -3.0f;
  return scene;
}

TEST(FrameDescriptionTest, DescribesAHandMadeScene) {
  // Across, the vertices fall at -0.8, about 0.05 and 0.1, hence left third to middle; upward they
  // stay within 0 to 0.2.
  EXPECT_EQ(describeFrame(frameFacts(oneStrip(), kSquareLens)),
            "The cage: 1 strip of 3 vertices in all, meridian #2 of 30.\n"
            "On the screen it spans left to right from the left third to the middle, bottom to "
            "top within the middle, and near to far 10 to 10.75 units from the eye.\n"
            "Against the axes it runs x from -8 to 1 (across zero), y from 0 to 2 (from zero up), "
            "z from -0.75 to 0 (from zero down).\n"
            "The q axis cannot be placed: its image is (nan, nan, nan).\n"
            "Guides: the axes, the q axis, the rays and the grid are off.\n"
            "The step is -3 and the projection vector is (0, 0, 0, 0).\n"
            "The eye is at (0, 0, 10), looking at (0, 0, 0).\n");
}

TEST(FrameDescriptionTest, WalksTheCagePointByPoint) {
  const FrameScene scene = oneStrip();
  EXPECT_EQ(cageStripCount(scene), 1);
  EXPECT_EQ(cageStripLength(scene, 0), 3);
  EXPECT_EQ(cageStripLength(scene, 1), 0);
  // Strip and point are passed counting from 0 but worded counting from 1.
  EXPECT_EQ(describeCagePoint(scene, kSquareLens, 0, 1),
            "Strip 1 of 1, point 2 of 3: x 0.5, y 1.25, z -0.75, on the screen left to right in "
            "the middle, bottom to top in the middle.");
  EXPECT_EQ(describeCagePoint(scene, kSquareLens, 0, 0),
            "Strip 1 of 1, point 1 of 3: x -8, y 0, z 0, on the screen left to right in the left "
            "third, bottom to top in the middle.");
  // An index past either end, or a negative one, gives an empty string.
  EXPECT_EQ(describeCagePoint(scene, kSquareLens, 0, 3), "");
  EXPECT_EQ(describeCagePoint(scene, kSquareLens, 1, 0), "");
  EXPECT_EQ(describeCagePoint(scene, kSquareLens, -1, 0), "");
}

TEST(FrameDescriptionTest, AnEmptySceneSaysSo) {
  FrameScene scene;
  // The default camera has its eye and target at the same point, so there is no line of sight, yet
  // the text must still come out.
  EXPECT_EQ(describeFrame(frameFacts(scene, kSquareLens)),
            "No cage is drawn.\n"
            "The q axis is not shown: the axes are off.\n"
            "Guides: the axes, the q axis, the rays and the grid are off.\n"
            "The step and the projection vector are shown with the axes.\n"
            "The eye is at (0, 0, 0), looking at (0, 0, 0).\n");
}

// Depths stay as they were, so screen sizes scale with the vertices: the span across goes from
// -0.8..0.1 to -1.2..-0.075, a width of 0.9 becoming 1.125. The centre's slight rise, 0.1 to
// 0.125, goes unmentioned.
TEST(FrameDescriptionTest, ACageMovedLeftAndGrownByAQuarter) {
  const FrameScene before = oneStrip();
  FrameScene after = oneStrip();
  // Every vertex a quarter farther from the point straight ahead, then left.
  for (SceneVertex& v : after.vertices) {
    v.x = v.x * 1.25 - 2.0;
    v.y = v.y * 1.25;
  }
  EXPECT_EQ(describeChange(frameFacts(before, kSquareLens), frameFacts(after, kSquareLens)),
            "The cage moved left and grew by a quarter.\n");
  // The q image is NaN in both frames; although NaN never equals itself, that must not be reported
  // as a change.
  EXPECT_EQ(describeChange(frameFacts(before, kSquareLens), frameFacts(before, kSquareLens)),
            "Nothing changed.\n");
}

}  // namespace
