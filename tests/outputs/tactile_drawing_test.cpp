// The tactile drawing from the builder's scene of the start and from
// hand-made ones: the page's fit, lines cut at the window's edge, each
// strip's start, the labels in print and liblouis's Braille with the cells'
// dots where a Braille reader's finger expects them, and the document's
// widths.
#include "outputs/tactile_drawing.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "scene/scene_builder.h"
#include "test_values.h"

namespace {

ViewProjection startView() {
  return lookAtPerspective({-1.6f, 5, 2}, {0, 0, 0}, {0, 1, 0}, 50.0, 800.0f / 600.0f, 0.3, 300.0,
                           800, 600);
}

FrameScene startScene() {
  SceneInputs in;
  in.projectionVector = {2, 0, 0, 1};
  in.composite = identity();
  in.eye = {-1.6f, 5, 2};
  in.up = {0, 1, 0};
  in.showGrid = 1;
  FrameScene scene;
  buildFrameScene(in, scene);
  return scene;
}

TactileDrawing planned(const FrameScene& scene, const ViewProjection& view) {
  TactileDrawing drawing;
  std::string error;
  EXPECT_TRUE(planTactileDrawing(scene, view, drawing, error)) << error;
  return drawing;
}

TEST(TactileDrawingTest, NumbersInHundredthsOfAMillimetre) {
  const struct {
    double mm;
    const char* text;
  } cases[] = {{2.0, "2"},   {12.5, "12.5"}, {-0.25, "-0.25"},
               {0.004, "0"}, {-0.004, "0"},  {148.505, "148.51"}};
  for (const auto& c : cases) EXPECT_EQ(tactileNumber(c.mm), c.text) << c.mm;
}

TEST(TactileDrawingTest, LabelsAreLiblouisGradeOneBraille) {
  // The letter sign (dots 5 and 6) before each letter standing alone.
  const struct {
    const char* print;
    int letter;
    const char* unicode;
  } cases[] = {{"x", 0x2d, "⠰⠭"}, {"y", 0x3d, "⠰⠽"}, {"z", 0x35, "⠰⠵"}, {"q", 0x1f, "⠰⠟"}};
  for (const auto& c : cases) {
    BrailleText braille;
    std::string error;
    ASSERT_TRUE(translateToBraille(c.print, braille, error)) << error;
    EXPECT_EQ(braille.cells, (std::vector<int>{0x30, c.letter})) << c.print;
    EXPECT_EQ(braille.unicode, c.unicode);
  }
}

TEST(TactileDrawingTest, TheStartHasItsStripsAxesAndLabelsButNoGrid) {
  const TactileDrawing drawing = planned(startScene(), startView());
  EXPECT_EQ(drawing.strips.size(), 24u);
  EXPECT_EQ(drawing.stripStarts.size(), 24u);
  EXPECT_EQ(drawing.axes.size(), 3u);
  EXPECT_EQ(drawing.qAxis.size(), 1u);
  ASSERT_EQ(drawing.labels.size(), 4u);
  std::string prints;
  for (const TactileLabel& label : drawing.labels) {
    prints += label.print;
    std::size_t dots = 0;
    for (int cell : label.braille.cells) dots += std::bitset<8>(cell).count();
    EXPECT_EQ(label.dots.size(), dots) << label.print;
    for (const TactilePoint& dot : label.dots) {
      EXPECT_GE(dot.x, 5.0);
      EXPECT_LE(dot.x, kTactilePageWidth - 5.0);
      EXPECT_GE(dot.y, 5.0);
      EXPECT_LE(dot.y, kTactilePageHeight - 5.0);
    }
  }
  EXPECT_EQ(prints, "xyzq");
  // The origin is the window's middle, and so the page's.
  EXPECT_NEAR(drawing.axes[0].front().x, 148.5, 1e-9);
  EXPECT_NEAR(drawing.axes[0].front().y, 105.0, 1e-9);
  // Each strip starts where its first point lands.
  EXPECT_EQ(drawing.stripStarts[3].x, drawing.strips[3].front().front().x);
}

TEST(TactileDrawingTest, TheLetterSignAndTheLetterSitInTheirCells) {
  const TactileDrawing drawing = planned(startScene(), startView());
  const TactileLabel& x = drawing.labels[0];
  ASSERT_EQ(x.dots.size(), 6u);
  // Dots 5 and 6 of the first cell, then 1, 3, 4 and 6 of the second.
  const double column = x.dots[0].x;
  const double top = x.dots[0].y - kBrailleDotSpacing;
  EXPECT_DOUBLE_EQ(x.dots[1].x, column);
  EXPECT_DOUBLE_EQ(x.dots[1].y, top + 2 * kBrailleDotSpacing);
  EXPECT_DOUBLE_EQ(x.dots[2].x, column - kBrailleDotSpacing + kBrailleCellSpacing);
  EXPECT_DOUBLE_EQ(x.dots[2].y, top);
  EXPECT_DOUBLE_EQ(x.dots[5].x, column + kBrailleCellSpacing);
  EXPECT_DOUBLE_EQ(x.dots[5].y, top + 2 * kBrailleDotSpacing);
}

TEST(TactileDrawingTest, ALineLeavingTheWindowIsCutAtItsEdgeOnThePage) {
  FrameScene scene;
  scene.beginBlock(SceneLayer::kAxes, LinePrimitive::kLines);
  scene.addVertex(0, 0, 0);
  scene.addVertex(1000, 0, 0);
  const ViewProjection view = lookAtPerspective({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 50.0,
                                                800.0f / 600.0f, 0.3, 300.0, 800, 600);
  const TactileDrawing drawing = planned(scene, view);
  ASSERT_EQ(drawing.axes.size(), 1u);
  // 800 x 600 pixels at 0.3 mm each, centred: 28.5 mm to 268.5 mm across.
  EXPECT_NEAR(drawing.axes[0].back().x, 268.5, 1e-9);
  EXPECT_NEAR(drawing.axes[0].back().y, 105.0, 1e-9);
  // The label stays on the page.
  ASSERT_EQ(drawing.labels.size(), 1u);
  EXPECT_LE(drawing.labels[0].dots.back().x, kTactilePageWidth - 5.0);
}

TEST(TactileDrawingTest, TheDocumentIsAnA4PageOfThickLines) {
  const std::string svg = tactileSvg(planned(startScene(), startView()));
  EXPECT_NE(svg.find("width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\""),
            std::string::npos);
  EXPECT_NE(svg.find("<g id=\"axes\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\""),
            std::string::npos);
  EXPECT_NE(svg.find("<g id=\"cage\" fill=\"none\" stroke=\"#000\" stroke-width=\"1\""),
            std::string::npos);
  EXPECT_NE(svg.find("<title>q ⠰⠟</title>"), std::string::npos);
  EXPECT_EQ(svg.find("grid"), std::string::npos);
}

}  // namespace
