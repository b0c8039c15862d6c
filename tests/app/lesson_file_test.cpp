/*
 * Runs readLesson on lesson sources and checks both outcomes: the fault it gives for a source it
 * refuses and the Lesson it builds from one it accepts. faultOf folds either outcome into one
 * string, so expected faults compare as plain text, while read marks the running test as failed on
 * a refusal and hands back the lesson. Refused sources come from a text file of cases, plus a few
 * written in code for bytes and lengths that suit no text file. The paths of that file and of the
 * shipped lessons are macros the build must define.
 */
#include "app/lesson_file.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = LessonInline::Kind;

std::string fileText(const std::string& path) {
  // Binary mode lets carriage returns reach the reader unchanged. A file that cannot be opened
  // yields "", which the callers' own checks on counts and titles catch.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// "line N: message" of a file the reader refuses; "" when it reads it.
std::string faultOf(const std::string& source) {
  Lesson lesson;
  LessonFault fault;
  if (readLesson(source, lesson, fault)) return "";
  return "line " + std::to_string(fault.line) + ": " + fault.message;
}

Lesson read(const std::string& source) {
  Lesson lesson;
  LessonFault fault;
  // EXPECT, since ASSERT cannot be used in a function that returns a value. After a refusal the
  // caller still gets a lesson, so tests assert sizes before they index into it.
  EXPECT_TRUE(readLesson(source, lesson, fault)) << fault.line << ": " << fault.message;
  return lesson;
}

struct FaultCase {
  std::string said;
  std::string source;
};

// lesson_faults.txt: after each "==== " line, what the reader says of the
// file that follows it, to the next such line.
std::vector<FaultCase> faultCases() {
  std::vector<FaultCase> cases;
  std::istringstream text(fileText(QUADRIVUE_LESSON_FAULTS));
  std::string line;
  while (std::getline(text, line)) {
    // With position 0, rfind matches only at the start of the line. A header with nothing after
    // its five characters expects the source to be read without fault.
    if (line.rfind("==== ", 0) == 0) {
      cases.push_back({line.substr(5), ""});
    } else if (!cases.empty()) {
      // getline drops the newline, so it is put back: every source line here ends in one, even the
      // file's last. Lines before the first header are ignored.
      cases.back().source += line + "\n";
    }
  }
  return cases;
}

TEST(LessonFileTest, EachFaultIsSaidAtItsLineAsThePageSaysIt) {
  const std::vector<FaultCase> cases = faultCases();
  // Without this a missing or empty case file would pass, the loop having nothing to compare.
  ASSERT_GE(cases.size(), 25u);
  for (const FaultCase& c : cases) EXPECT_EQ(faultOf(c.source), c.said) << c.source;
}

TEST(LessonFileTest, FaultsTheTextFileCannotHold) {
  const std::string head = "# T\n## A\nexample: tovTrans1A.txt\n";
  const struct {
    std::string source;
    std::string said;
  } cases[] = {
      {head + "keys: " + std::string(100001, '>') + "\n",
       "line 2: the step plays more than 100000 keys and drags"},
      // '.' of the page's pattern stops at a lone carriage return.
      {head + "keys: a\rb\n",
       "line 4: \"keys: a\rb\" is no field of a step's header (example, keys, orbit, pan, zoom, "
       "task, check, hint); a blank line ends the header"},
      {head + "keys: \x01\n", "line 4: keys may hold only printable ASCII, not \"\x01\""},
      // A byte that is not UTF-8 is read as the browser reads it.
      {head + "keys: >\xff\n", "line 4: keys may hold only printable ASCII, not \"\xEF\xBF\xBD\""},
      {head + "check: step == 6\ntask: t\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(faultOf(c.source), c.said) << c.source;
}

TEST(LessonFileTest, AStepsHeaderBecomesItsViewAndTask) {
  const Lesson lesson = read(
      "\xEF\xBB\xBF\r\n# A \xff lesson \r\n\r\n## First\r\nexample: rotation_xq.txt\r\n"
      "keys:  >>r \r\norbit: 40, -30\r\npan: +5,0\r\nzoom: -20\r\nkeys: q\r\n"
      "task: Press > twice.\r\ncheck: step == 2 and record 1 param 3 >= -1.5e0\r\n"
      "hint: Twice.\r\n");
  EXPECT_EQ(lesson.title, "A \xEF\xBF\xBD lesson");
  ASSERT_EQ(lesson.steps.size(), 1u);
  const LessonStep& step = lesson.steps[0];
  EXPECT_EQ(step.title, "First");
  // Lines count from 1 in the file as given, blank ones included: the byte order mark's line is 1,
  // the title 2, the heading 4.
  EXPECT_EQ(step.line, 4);
  EXPECT_EQ(step.example, "rotation_xq.txt");
  EXPECT_EQ(step.exampleLine, 5);
  EXPECT_FALSE(step.collection.has_value());
  // Events keep the order of the header, and the two keys fields stay apart because drags come
  // between them.
  ASSERT_EQ(step.events.size(), 5u);
  EXPECT_EQ(step.events[0].keys, ">>r");
  EXPECT_EQ(step.events[1].kind, LessonEvent::Kind::kOrbit);
  EXPECT_EQ(step.events[1].dx, 40);
  EXPECT_EQ(step.events[1].dy, -30);
  EXPECT_EQ(step.events[2].kind, LessonEvent::Kind::kPan);
  EXPECT_EQ(step.events[2].dx, 5);
  EXPECT_EQ(step.events[3].kind, LessonEvent::Kind::kZoom);
  // A zoom has a single number, kept in dy.
  EXPECT_EQ(step.events[3].dy, -20);
  EXPECT_EQ(step.events[4].keys, "q");
  // Three frames for ">>r", one for each of the three drags and one for "q": 3 + 3 + 1 = 7.
  EXPECT_EQ(eventFrames(step.events), 7);
  EXPECT_EQ(step.task, "Press > twice.");
  EXPECT_EQ(step.hint, "Twice.");
  ASSERT_EQ(step.check.size(), 2u);
  EXPECT_EQ(step.check[0].quantity, "step");
  EXPECT_EQ(step.check[0].op, "==");
  EXPECT_EQ(step.check[0].value, 2.0);
  EXPECT_EQ(step.check[1].quantity, "record 1 param 3");
  EXPECT_EQ(step.check[1].op, ">=");
  EXPECT_EQ(step.check[1].value, -1.5);
}

TEST(LessonFileTest, TheTextIsParagraphsListsAndInlinesAndTheCollectionIsKeptAsItIs) {
  const Lesson lesson = read(
      "# T\n## S\norbit: 1,2\n\nA *shadow* of **four** `q` and [docs](../docs/a.md)\n"
      "goes on; ** and *alone.\n\n- one\n  more\n* two [x](https://e.org/?a=1)\n1. first\n"
      "2. second\nAfter.\n\n```collection\n2 0 0 1\n## not a step\n  1\n```\n");
  ASSERT_EQ(lesson.steps.size(), 1u);
  const LessonStep& step = lesson.steps[0];
  // Inside the fence a "## " line starts no step and leading spaces stay. value_or makes an absent
  // collection fail the comparison instead of being dereferenced.
  ASSERT_EQ(step.collection.value_or(""), "2 0 0 1\n## not a step\n  1\n");
  ASSERT_EQ(step.text.size(), 4u);
  const LessonInlines& words = step.text[0].paragraph;
  // The line break inside the paragraph becomes a space. In "** and *alone." the first star stays
  // text, and the second pairs with the one before "alone".
  const std::vector<std::pair<Kind, std::string>> pieces = {
      {Kind::kText, "A "},
      {Kind::kEmphasis, "shadow"},
      {Kind::kText, " of "},
      {Kind::kStrong, "four"},
      {Kind::kText, " "},
      {Kind::kCode, "q"},
      {Kind::kText, " and "},
      {Kind::kLink, "docs"},
      {Kind::kText, " goes on; *"},
      // As the page's pattern finds them: the first pair of single stars.
      {Kind::kEmphasis, " and "},
      {Kind::kText, "alone."}};
  ASSERT_EQ(words.size(), pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(words[i].kind, pieces[i].first) << i;
    EXPECT_EQ(words[i].text, pieces[i].second) << i;
  }
  EXPECT_EQ(words[7].address, "../docs/a.md");
  // "- " and "* " items share one list, and the indented "more" continues its item. "1." opens a
  // new list with no blank line between, and the unindented "After." ends that one.
  const LessonBlock& bullets = step.text[1];
  ASSERT_EQ(bullets.items.size(), 2u);
  EXPECT_FALSE(bullets.ordered);
  ASSERT_EQ(bullets.items[0].size(), 3u);
  EXPECT_EQ(bullets.items[0][0].text + bullets.items[0][1].text + bullets.items[0][2].text,
            "one more");
  EXPECT_EQ(bullets.items[1][1].address, "https://e.org/?a=1");
  EXPECT_TRUE(step.text[2].ordered);
  EXPECT_EQ(step.text[2].items.size(), 2u);
  EXPECT_EQ(step.text[3].paragraph.at(0).text, "After.");
}

// Every shipped lesson reads, each step with a view; the renderer's test
// and the page's compare the views themselves.
TEST(LessonFileTest, EveryShippedLessonReads) {
  DIR* directory = opendir(QUADRIVUE_LESSONS_DIR);
  ASSERT_NE(directory, nullptr);
  int lessons = 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    // The size test comes first: for a shorter name, size() - 3 would wrap round and compare would
    // throw. It also passes over "." and "..".
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".md") != 0) continue;
    ++lessons;
    const Lesson lesson = read(fileText(std::string(QUADRIVUE_LESSONS_DIR) + "/" + name));
    EXPECT_FALSE(lesson.title.empty()) << name;
    EXPECT_GE(lesson.steps.size(), 4u) << name;
    for (const LessonStep& step : lesson.steps) {
      // Holds when exactly one of the two is given: with both it compares false with false, with
      // neither true with true, and fails.
      EXPECT_NE(step.example.empty(), !step.collection.has_value()) << name << ": " << step.title;
    }
  }
  closedir(directory);
  // An exact count, so adding or removing a lesson means changing it; it also fails if the loop
  // found no lesson at all.
  EXPECT_EQ(lessons, 4);
}

}  // namespace
