// A lesson's handout read back with poppler's tools: a page a step, its
// text in the standard fonts' letters (and ? for what they lack), a text
// too long for A4 set smaller and then on a taller page, and the same bytes
// for the same lesson.
#include "outputs/lesson_handout.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plain_pdf.h"
#include "x_session.h"

namespace {

// A one-page picture, 800 x 600 and blue, as the renderer's PDF might be.
std::string picturePdf() { return plainPdf("0 0 1 rg 0 0 800 600 re f"); }

LessonInlines words(const std::string& text) { return {{LessonInline::Kind::kText, text, ""}}; }

LessonStep step(const std::string& title, int paragraphs) {
  LessonStep step;
  step.title = title;
  for (int i = 0; i < paragraphs; ++i) {
    step.text.push_back({words("A paragraph that says the same thing once more, number " +
                               std::to_string(i + 1) + "."),
                         {},
                         false});
  }
  return step;
}

Lesson sample() {
  Lesson lesson;
  lesson.title = "Caf\xc3\xa9 lesson";
  LessonStep first;
  first.title = "First";
  first.text.push_back({{{LessonInline::Kind::kText, "Its caf\xc3\xa9 and a \xe2\x88\x92 b, ", ""},
                         {LessonInline::Kind::kEmphasis, "it\xe2\x80\x99s", ""},
                         {LessonInline::Kind::kText, " ", ""},
                         {LessonInline::Kind::kStrong, "so", ""},
                         {LessonInline::Kind::kText, " and ", ""},
                         {LessonInline::Kind::kCode, "x==1", ""},
                         {LessonInline::Kind::kText, " with ", ""},
                         {LessonInline::Kind::kLink, "a link", "https://e.org/a"}},
                        {},
                        false});
  first.text.push_back({{}, {words("one"), words("two")}, true});
  first.text.push_back({{}, {words("dot")}, false});
  first.task = "Press >.";
  first.hint = "Once.";
  lesson.steps.push_back(first);
  // Too long for the page at the text's size, not at a smaller one.
  lesson.steps.push_back(step("Smaller", 20));
  // Too long at any size: the page grows.
  lesson.steps.push_back(step("Taller", 120));
  return lesson;
}

std::string handout(const Lesson& lesson) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  std::string error;
  const std::vector<std::string> pictures(lesson.steps.size(), picturePdf());
  EXPECT_TRUE(writeLessonHandout(lesson, pictures, "test", stream, error)) << error;
  std::fclose(stream);
  std::string pdf(bytes, size);
  std::free(bytes);
  return pdf;
}

std::string tool(const std::vector<std::string>& argv, const std::string& dir) {
  const ProgramRun run =
      runToEnd(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), dir, 0, 60.0);
  EXPECT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
  return run.out;
}

TEST(LessonHandoutTest, APageAStepWithItsTextInTheStandardFontsLetters) {
  TempDir dir("quadrivue-handout");
  const std::string pdf = handout(sample());
  ASSERT_TRUE(dir.write("h.pdf", pdf));
  EXPECT_EQ(handout(sample()), pdf);
  const std::string info = tool({"pdfinfo", "-f", "1", "-l", "3", "h.pdf"}, dir.path());
  EXPECT_NE(info.find("Title:           Caf\xc3\xa9 lesson\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  // The page that holds the longer text at a smaller size stays A4.
  EXPECT_NE(info.find("Page    1 size:  595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_EQ(info.find("Page    3 size:  595 x 842 pts"), std::string::npos) << info;
  const std::string first = tool({"pdftotext", "-f", "1", "-l", "1", "h.pdf", "-"}, dir.path());
  for (const char* part :
       {"Caf\xc3\xa9 lesson", "Step 1 of 3", "First",
        "Its caf\xc3\xa9 and a ? b, it\xe2\x80\x99s so", "x==1", "a link (https://e.org/a)",
        "1. one", "2. two", "\xe2\x80\xa2 dot", "Task: Press >.", "Hint: Once."}) {
    EXPECT_NE(first.find(part), std::string::npos) << part << "\n" << first;
  }
  // Every paragraph of the long steps is on its one page.
  for (int page = 2; page <= 3; ++page) {
    const std::string number = std::to_string(page);
    const std::string text =
        tool({"pdftotext", "-f", number, "-l", number, "h.pdf", "-"}, dir.path());
    const std::string last = page == 2 ? "number 20." : "number 120.";
    EXPECT_NE(text.find(last), std::string::npos) << text;
  }
}

}  // namespace
