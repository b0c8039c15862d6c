/*
 * Checks how a lesson's text becomes views to render, how the files of its steps are numbered and
 * how a fault is worded. The text goes through readLesson and then lessonViews, which here gives
 * one view for each "##" section.
 */
#include "headless/lesson_views.h"

#include <gtest/gtest.h>

#include "headless/shipped_examples.h"

namespace {

TEST(LessonViewsTest, StepsFilesAreNumberedAsFramesAre) {
  // The number has at least three digits, and as many as the step count needs: step 7 of 1000 is
  // 0007. The extension is matched by case, so step.PNG does not end in .png and is kept whole.
  const struct {
    std::string path;
    std::string extension;
    int step;
    int steps;
    std::string numbered;
  } cases[] = {
      {"slides.svg", ".svg", 1, 5, "slides-001.svg"},
      {"out/step.png", ".png", 12, 12, "out/step-012.png"},
      {"step.PNG", ".png", 3, 9, "step.PNG-003.png"},
      {"s.eps", ".eps", 7, 1000, "s-0007.eps"},
      {"s", ".svg", 1000, 1000, "s-1000.svg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberedStepPath(c.path, c.extension, c.step, c.steps), c.numbered);
  }
}

TEST(LessonViewsTest, AStepsViewIsItsCollectionAndItsEventsInTheScriptsTerms) {
  Lesson lesson;
  LessonFault fault;
  ASSERT_TRUE(
      readLesson("# T\n## A\nexample: rotation_xq.txt\nkeys: >r\nzoom: 20\npan: -3,4\n\n"
                 "## B\n\n```collection\n2 0 0 1\n0\n```\n",
                 lesson, fault));
  std::vector<LessonView> views;
  ASSERT_TRUE(lessonViews(lesson, views, fault));
  ASSERT_EQ(views.size(), 2u);
  const auto shipped = std::find_if(
      shippedExamples().begin(), shippedExamples().end(),
      [](const ShippedExample& example) { return std::string(example.name) == "rotation_xq.txt"; });
  ASSERT_NE(shipped, shippedExamples().end());
  EXPECT_EQ(views[0].collection, shipped->text());
  ASSERT_EQ(views[0].events.size(), 3u);
  EXPECT_EQ(views[0].events[0].keys, ">r");
  // Upward, as --zoom 20.
  EXPECT_EQ(views[0].events[1].kind, RenderEventKind::kZoom);
  EXPECT_EQ(views[0].events[1].dy, -20);
  EXPECT_EQ(views[0].events[2].kind, RenderEventKind::kPan);
  EXPECT_EQ(views[0].events[2].dx, -3);
  EXPECT_EQ(views[0].events[2].dy, 4);
  EXPECT_EQ(views[1].collection, "2 0 0 1\n0\n");
  EXPECT_TRUE(views[1].events.empty());
}

TEST(LessonViewsTest, AFaultStaysOneLine) {
  // The newline in the name becomes \n within $'...'. ESC and the two bytes of U+0085, a control
  // character, become octal, while the printable é passes unchanged.
  EXPECT_EQ(lessonFaultLine("a\nb.md", {3, "not \"\x1b[2J\xc2\x85\" nor \"\xc3\xa9\""}),
            "the lesson $'a\\nb.md' could not be read: line 3: not \"\\033[2J\\302\\205\" nor "
            "\"\xc3\xa9\"");
}

}  // namespace
