// The SVG text: colours and numbers as few characters as say them exactly,
// path data, and the document's layers with their shared attributes.
#include "outputs/svg_drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ColourCase {
  SceneColour colour;
  const char* text;
};

class SvgColours : public testing::TestWithParam<ColourCase> {};

TEST_P(SvgColours, AreTheRoundedBytes) { EXPECT_EQ(svgColour(GetParam().colour), GetParam().text); }

// 0.1f * 255 = 25.5000004 rounds to 26 (0x1a), as the PNG has it; 0.5 to 128.
INSTANTIATE_TEST_SUITE_P(Table, SvgColours,
                         testing::Values(ColourCase{{0.1f, 0.1f, 0.1f}, "#1a1a1a"},
                                         ColourCase{{1, 0, 0}, "#f00"},
                                         ColourCase{{1, 0, 1}, "#f0f"},
                                         ColourCase{{0, 0, 0}, "#000"},
                                         ColourCase{{0.5f, 0.5f, 0.5f}, "#808080"},
                                         ColourCase{{1.5f, -0.25f, 0.3f}, "#ff004d"}));

struct NumberCase {
  int tenths;
  const char* text;
};

class SvgNumbers : public testing::TestWithParam<NumberCase> {};

// The input counts tenths, so 123 is 12.3. A zero before the point and a zero tenth are both
// dropped: 5 gives .5, -5 gives -.5 and 10 gives 1.
TEST_P(SvgNumbers, HaveNoDigitTooMany) { EXPECT_EQ(svgNumber(GetParam().tenths), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, SvgNumbers,
                         testing::Values(NumberCase{0, "0"}, NumberCase{5, ".5"},
                                         NumberCase{-5, "-.5"}, NumberCase{10, "1"},
                                         NumberCase{123, "12.3"}, NumberCase{-8000, "-800"},
                                         NumberCase{6001, "600.1"}));

TEST(SvgPathData, WritesEachSubpathWithImplicitLines) {
  PlanRun run;
  run.subpaths = {{{10, 20}, {-5, 305}, {15, -20}}, {{0, 0}, {5, 5}}};
  // Points are in tenths too. A minus sign separates two numbers by itself, so (10, 20) and (-5,
  // 305) join as 1 2-.5 30.5, while other neighbours need a space. Further points follow the M
  // without an L, because SVG reads extra pairs after a moveto as lines.
  EXPECT_EQ(svgPathData(run), "M1 2-.5 30.5 1.5-2M0 0 .5 .5");
  run.filled = true;
  run.subpaths = {{{0, 0}, {100, 0}, {100, 100}}};
  // Only the filled run ends in Z; the open subpaths above must not be closed.
  EXPECT_EQ(svgPathData(run), "M0 0 10 0 10 10Z");
}

std::string written(const DrawingPlan& plan) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  std::string error;
  EXPECT_TRUE(writeSvgDrawing(plan, stream, error)) << error;
  // The stream must be closed before bytes and size are read, since open_memstream brings them up
  // to date only on a flush or close. The buffer is then the caller's to free.
  std::fclose(stream);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

TEST(SvgDrawing, PutsEachLayerInAGroupWithWhatItsPathsShare) {
  DrawingPlan plan;
  PlanLayer axes;
  axes.layer = SceneLayer::kAxes;
  PlanRun cone;
  cone.filled = true;
  cone.colour = {1, 0, 0};
  cone.subpaths = {{{0, 0}, {10, 0}, {10, 10}}};
  PlanRun line;
  line.colour = {1, 0, 0};
  line.width = 3.0f;
  line.subpaths = {{{0, 0}, {20, 20}}};
  // One run is filled and the other stroked, so although both are red they share no attributes,
  // and each path has to carry its own. The meridian's single run lets its group carry them all.
  axes.runs = {cone, line};
  PlanLayer meridian;
  meridian.layer = SceneLayer::kMeridian;
  PlanRun strips;
  // Colour and width are left unset here, so the expected #000 and width 1 also pin the defaults.
  strips.subpaths = {{{0, 0}, {30, 40}}};
  meridian.runs = {strips};
  plan.layers = {axes, meridian};

  EXPECT_EQ(written(plan),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"800pt\" "
            "height=\"600pt\" viewBox=\"0 0 800 600\">\n"
            "<title>Quadrivue</title>\n"
            "<rect width=\"800\" height=\"600\" fill=\"#fff\"/>\n"
            "<g id=\"axes\" inkscape:groupmode=\"layer\" inkscape:label=\"axes\">\n"
            "<path fill=\"#f00\" stroke=\"none\" d=\"M0 0 1 0 1 1Z\"/>\n"
            "<path fill=\"none\" stroke=\"#f00\" stroke-width=\"3\" d=\"M0 0 2 2\"/>\n"
            "</g>\n"
            "<g id=\"meridian\" inkscape:groupmode=\"layer\" inkscape:label=\"meridian\" "
            "fill=\"none\" stroke=\"#000\" stroke-width=\"1\">\n"
            "<path d=\"M0 0 3 4\"/>\n"
            "</g>\n"
            "</svg>\n");
}

// A solid with something cut out of it: a mask of the whole page but that,
// whose contents say every attribute they need.
TEST(SvgDrawing, CutsOutOfASolidWithAMask) {
  DrawingPlan plan;
  PlanLayer overlay;
  overlay.layer = SceneLayer::kOverlay;
  PlanRun ball;
  ball.filled = true;
  ball.colour = {1, 0, 1};
  ball.subpaths = {{{0, 0}, {10, 0}, {10, 10}}};
  PlanRun cone;
  cone.filled = true;
  cone.subpaths = {{{0, 0}, {5, 0}, {5, 5}}};
  PlanRun axis;
  axis.width = 3.0f;
  axis.subpaths = {{{0, 0}, {20, 20}}};
  // In an SVG mask white keeps and black hides, so the cone and the axis must come out black over
  // the white page, the cone as a fill and the axis as a stroke 3 wide.
  ball.cutOut = {cone, axis};
  overlay.runs = {ball};
  plan.layers = {overlay};
  const std::string svg = written(plan);
  EXPECT_NE(
      svg.find("<mask id=\"cut-overlay-1\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" "
               "width=\"800\" height=\"600\"><rect width=\"800\" height=\"600\" "
               "fill=\"#fff\"/><path fill=\"#000\" stroke=\"none\" d=\"M0 0 .5 0 .5 .5Z\"/>"
               "<path fill=\"none\" stroke=\"#000\" stroke-width=\"3\" d=\"M0 0 2 2\"/></mask>\n"
               "<path mask=\"url(#cut-overlay-1)\" d=\"M0 0 1 0 1 1Z\"/>"),
      std::string::npos)
      << svg;
}

// On a full disk (/dev/full takes no byte) the reason is the write's, and
// libxml2 prints nothing of its own.
TEST(SvgDrawing, OnAFullDiskSaysWhyAndLibxmlSaysNothing) {
  DrawingPlan plan;
  PlanLayer meridian;
  meridian.layer = SceneLayer::kMeridian;
  PlanRun strips;
  strips.subpaths = {{{0, 0}, {30, 40}}};
  // Each path takes 21 bytes with its newline, so 2000 of them make about 42000, enough to overrun
  // a usual stdio buffer and meet the full device while writing is still going on.
  meridian.runs = std::vector<PlanRun>(2000, strips);
  plan.layers = {meridian};
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::string error;
  // The capture covers just the write and ends before the checks, so their own failure messages
  // cannot end up in the captured text.
  testing::internal::CaptureStderr();
  const bool written = writeSvgDrawing(plan, full, error);
  const std::string printed = testing::internal::GetCapturedStderr();
  std::fclose(full);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "No space left on device");
  EXPECT_EQ(printed, "");
}

}  // namespace
