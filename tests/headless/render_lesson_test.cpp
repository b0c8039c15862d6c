// quadrivue-render --lesson on the real binary: a picture of every step,
// numbered, and a handout of one page a step with its text, read back with
// pdfinfo, pdftotext and pdftoppm; each step's console report the report
// of the same view drawn alone; the refusals of a bad file and of options
// that cannot go with a lesson.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "directory_entries.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

// A std::string, not a bare literal, so that kLessons + "/introduction.md" joins at run time.
const std::string kLessons = QUADRIVUE_LESSONS_DIR;
// The picture's width on the handout's page: the text's, A4 less margins.
constexpr double kPictureWidth = 483.0;

// argv[0] is the program and the rest its arguments, which runToEnd takes apart, so argv must hold
// at least the program's name. The tests pass file names relative to `dir`.
ProgramRun tool(const std::vector<std::string>& argv, const std::string& dir) {
  return runToEnd(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), dir, 0, 60.0);
}

// WEXITSTATUS means something only when WIFEXITED holds, so the order of the checks matters: a
// tool that did not end, or that a signal killed, counts as failed before its exit code is looked
// at.
bool succeeded(const ProgramRun& run) {
  return run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// The search resumes one character after the last match, so overlapping matches count: "aa" is
// found twice in "aaa".
int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Ink for the comparisons: near-grey and not too light. (100, 100, 100) passes, as the softened
// edge of a black line does; pure red fails with a highest channel of 255, and (150, 0, 0) fails
// with a spread of 150.
bool dark(const RgbImage::Pixel& p) {
  const int high = std::max({p.r, p.g, p.b});
  const int low = std::min({p.r, p.g, p.b});
  return high < 160 && high - low < 64;
}

// Channels must be exactly 0 or 255 and not all equal, which leaves out black and white. A guide's
// edge blended with the paper, such as (255, 128, 128), does not count, so smoothing cannot move
// the corner outward.
bool guide(const RgbImage::Pixel& p) {
  return (p.r == 255 || p.r == 0) && (p.g == 255 || p.g == 0) && (p.b == 255 || p.b == 0) &&
         !(p.r == p.g && p.g == p.b);
}

// The box of the guides' pure colours in `image`: left, top.
std::pair<int, int> guidesCorner(const RgbImage& image) {
  // Starting past the last column and row lets the first guide pixel lower both. An image without
  // guides gives (width, height). Left and top are sought separately, so the corner itself need
  // not be a guide pixel.
  int left = image.width;
  int top = image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!guide(image.at(x, y))) continue;
      left = std::min(left, x);
      top = std::min(top, y);
    }
  }
  return {left, top};
}

// The share of the dark pixels of `a` that have ink of `b`, shifted by
// (dx, dy), within one pixel.
double inkFoundIn(const RgbImage& a, const RgbImage& b, int dx, int dy) {
  long darkPixels = 0;
  long found = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!dark(a.at(x, y))) continue;
      ++darkPixels;
      const int bx = x + dx;
      const int by = y + dy;
      // The bounds are tested before b is read, and a dark pixel that the shift carries outside b
      // counts as missing rather than being skipped. The one-pixel slack absorbs rounding between
      // two rasterisers.
      found +=
          bx >= 0 && by >= 0 && bx < b.width && by < b.height && b.anyWithinOnePixel(bx, by, dark)
              ? 1
              : 0;
    }
  }
  // An image with no dark pixel has nothing to miss, so the share is 1.0 and the division by zero
  // is avoided.
  return darkPixels == 0 ? 1.0 : static_cast<double>(found) / static_cast<double>(darkPixels);
}

// GoogleTest builds a new fixture for each test, so each starts with a directory of its own and
// can compare the whole list of entries with what it expects.
class RenderLesson : public testing::Test {
 protected:
  RenderRun render(const std::vector<std::string>& args) { return runRenderer(args, dir.path()); }
  std::string at(const std::string& name) const { return dir.path() + "/" + name; }
  // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT; the test
  // goes on with whatever image is left after a failed read.
  RgbImage png(const std::string& name) const {
    RgbImage image;
    EXPECT_TRUE(readPng(at(name), image)) << name;
    return image;
  }
  // The same number as first and last page limits pdftotext to that page, and "-" sends the text
  // to standard output, where run.out catches it.
  std::string pageText(const std::string& pdf, int page) {
    const std::string number = std::to_string(page);
    const ProgramRun text = tool({"pdftotext", "-f", number, "-l", number, pdf, "-"}, dir.path());
    EXPECT_TRUE(succeeded(text)) << text.err;
    return text.out;
  }
  TempDir dir{"quadrivue-render-lesson"};
};

TEST_F(RenderLesson, EveryStepIsAPageWithItsTextAndANumberedPicture) {
  const RenderRun run = render({"--lesson", kLessons + "/introduction.md", "--pdf", "intro.pdf",
                                "--out", "step.png", "--svg", "step.svg"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Each step's view from the start: the collection's echo and its frames.
  EXPECT_EQ(occurrences(run.out, "Start Read Special Files"), 5);
  // The whole list is compared, so a stray or temporary file fails the test too. The step's number
  // goes before the extension, in three digits.
  EXPECT_EQ(
      directoryEntries(dir.path()),
      (std::vector<std::string>{"intro.pdf", "step-001.png", "step-001.svg", "step-002.png",
                                "step-002.svg", "step-003.png", "step-003.svg", "step-004.png",
                                "step-004.svg", "step-005.png", "step-005.svg"}));
  const ProgramRun info = tool({"pdfinfo", "intro.pdf"}, dir.path());
  ASSERT_TRUE(succeeded(info)) << info.err;
  // The line break after the count keeps 5 from matching the start of a longer number.
  EXPECT_NE(info.out.find("Pages:           5\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Title:           Four dimensions: a first look\n"), std::string::npos);
  EXPECT_NE(info.out.find("Page size:       595 x 842 pts (A4)"), std::string::npos);
  const struct {
    int page;
    std::vector<std::string> words;
  } pages[] = {
      {1,
       {"Four dimensions: a first look", "Step 1 of 5", "The cage", "shadow",
        "The red, green and blue lines are the x, y and z axes."}},
      {2,
       {"Step 2 of 5", "The step", "GLOBAL STEP line", "Task: Press > until the global step is 6.",
        "Hint: Each > adds one to the step"}},
      {3, {"Step 3 of 5", "1. q and a: x up and down by 0.1", "4. r and f: q"}},
      {5, {"Step 5 of 5", "Another slice", "(../docs/collection-format.md)"}},
  };
  // Each phrase is sought by itself, so their order on the page is not checked. A phrase must lie
  // on one line of pdftotext's output, because a line break inside it would defeat the search;
  // keep new ones short.
  for (const auto& page : pages) {
    const std::string text = pageText("intro.pdf", page.page);
    for (const std::string& words : page.words) {
      EXPECT_NE(text.find(words), std::string::npos)
          << "page " << page.page << ": " << words << "\n"
          << text;
    }
  }
  // Step 4 plays keys; its picture is its own.
  EXPECT_NE(readFile(at("step-004.png")), readFile(at("step-001.png")));
  // The first two steps show the same view, so their drawings must match byte for byte; step 2's
  // number or text must not leak into its picture.
  EXPECT_EQ(readFile(at("step-002.svg")), readFile(at("step-001.svg")));
}

// The handout's picture of a step is that step's PNG: the page drawn at the
// resolution that makes the picture 800 pixels wide, and each one's ink
// found in the other within a pixel once their guides' corners meet.
TEST_F(RenderLesson, AStepsPictureOnItsPageIsItsPng) {
  const RenderRun run =
      render({"--lesson", kLessons + "/introduction.md", "--pdf", "h.pdf", "--out", "s.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A PDF point is 1/72 inch, so 483 points become 800 pixels at 72 * 800 / 483, about 119.25 dots
  // an inch.
  const std::string dpi = std::to_string(72.0 * 800.0 / kPictureWidth);
  // With -singlefile pdftoppm adds no page number to the name, so the result is page.png.
  const ProgramRun drawn =
      tool({"pdftoppm", "-r", dpi, "-f", "4", "-l", "4", "-png", "-singlefile", "h.pdf", "page"},
           dir.path());
  ASSERT_TRUE(succeeded(drawn)) << drawn.err;
  const RgbImage page = png("page.png");
  const RgbImage step = png("s-004.png");
  // The resolution above and the 800 x 600 copy below both rest on this width.
  ASSERT_EQ(step.width, 800);
  const auto [pageLeft, pageTop] = guidesCorner(page);
  const auto [stepLeft, stepTop] = guidesCorner(step);
  // Pixel (x, y) of the PNG lies at (x + dx, y + dy) on the page. With equal side margins the
  // picture starts (595 - 483) / 2 = 56 points in, about 93 pixels at this resolution, if its
  // guides reach its left edge; a guide further in makes dx no different, as both corners move
  // together.
  const int dx = pageLeft - stepLeft;
  const int dy = pageTop - stepTop;
  // The picture lies inside the page's margins, under the title.
  EXPECT_GT(dx, 80);
  EXPECT_GT(dy, 100);
  EXPECT_GE(inkFoundIn(step, page, dx, dy), 0.99) << "the PNG's ink missing on the page";
  // The page's ink inside the picture's place only (the text lies below).
  RgbImage picture;
  picture.width = 800;
  picture.height = 600;
  // White to begin with, so a place that falls beyond the page's edge holds no ink.
  picture.rgb.assign(800 * 600 * 3, 255);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (x + dx >= page.width || y + dy >= page.height) continue;
      const RgbImage::Pixel p = page.at(x + dx, y + dy);
      // Three bytes a pixel, row after row: (1, 2) starts at (2 * 800 + 1) * 3 = 4803.
      unsigned char* q = &picture.rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
      q[0] = p.r;
      q[1] = p.g;
      q[2] = p.b;
    }
  }
  // The copy is already in the PNG's coordinates, so no shift is needed. This is the reverse of
  // the check above: that one finds ink lost on the page, this one ink added there. Coloured
  // guides are not dark and take part in neither.
  EXPECT_GE(inkFoundIn(picture, step, 0, 0), 0.98) << "the page's ink where the PNG has none";
}

TEST_F(RenderLesson, TwoRunsWriteTheSameBytesDatedBySourceDateEpoch) {
  const std::vector<std::string> names = {"h.pdf", "s-001.png", "s-004.svg", "s-004.eps"};
  std::vector<std::string> first;
  // The two runs write the same file names into separate directories, so that the second does not
  // replace what the first wrote.
  for (const char* sub : {"one", "two"}) {
    ASSERT_EQ(mkdir(at(sub).c_str(), 0755), 0);
    const std::string base = std::string(sub) + "/";
    const RenderRun run =
        render({"--lesson", kLessons + "/introduction.md", "--pdf", base + "h.pdf", "--out",
                base + "s.png", "--svg", base + "s.svg", "--eps", base + "s.eps"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& name : names) {
      const std::string bytes = readFile(at(base + name));
      EXPECT_FALSE(bytes.empty()) << name;
      // The first run fills `first` with one entry a name; from then on it is full and the second
      // run's bytes are compared instead.
      if (first.size() < names.size()) {
        first.push_back(bytes);
      } else {
        // `name` is a reference into the vector, so its distance from the first element is its
        // index. A copy in the loop would break this.
        EXPECT_EQ(bytes, first[static_cast<std::size_t>(&name - &names[0])]) << name;
      }
    }
    // Puts the runs in different seconds of the clock, so a time written into an output would show
    // as a difference.
    sleep(1);
  }
  const ProgramRun undated = tool({"pdfinfo", "one/h.pdf"}, dir.path());
  EXPECT_EQ(undated.out.find("CreationDate"), std::string::npos) << undated.out;
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const RenderRun dated = render({"--lesson", kLessons + "/stepped.md", "--pdf", "d.pdf"});
  // Unset before the assertion, which returns from the test when it fails and would leave the
  // variable set for later tests in this process.
  unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(dated.exitCode, 0) << dated.err;
  const ProgramRun info = tool({"pdfinfo", "-isodates", "d.pdf"}, dir.path());
  EXPECT_NE(info.out.find("2023-11-14T22:13:20Z"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pages:           4\n"), std::string::npos) << info.out;
}

// Each step starts afresh, as the page opens it: its report is the report
// of its view drawn alone, whatever the step before it changed.
TEST_F(RenderLesson, EachStepsReportIsItsViewsReportAlone) {
  // One string serves both the lesson's collection block and the file of the run alone, so the two
  // draw the same figure.
  const std::string collection = "2 0 0 1\n1\n3 30 1 0 0 0 0 0\n";
  ASSERT_TRUE(dir.write("l.md",
                        "# Two views\n\n## First\nexample: tovTrans1A.txt\nkeys: o>gcx\n"
                        "orbit: 40,-30\nzoom: 20\n\n## Second\nkeys: >\npan: 30,10\n\n"
                        "```collection\n" +
                            collection + "```\n"));
  const RenderRun lesson = render({"--lesson", "l.md", "--out", "s.png"});
  ASSERT_EQ(lesson.exitCode, 0) << lesson.err;
  ASSERT_EQ(mkdir(at("alone").c_str(), 0755), 0);
  ASSERT_TRUE(
      dir.write("alone/tovTrans1A.txt", readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt")));
  const RenderRun first = runRenderer(
      {"--keys", "o>gcx", "--orbit", "40,-30", "--zoom", "20", "--out", "a.png"}, at("alone"));
  // Neither run alone names a collection on its command line; they differ in what this file holds.
  // It may be replaced only after the first run has ended.
  ASSERT_TRUE(dir.write("alone/tovTrans1A.txt", collection));
  const RenderRun second =
      runRenderer({"--keys", ">", "--pan", "30,10", "--out", "b.png"}, at("alone"));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The lesson's report is the steps' reports in order, with nothing before, between or after
  // them.
  EXPECT_EQ(lesson.out, first.out + second.out);
  EXPECT_EQ(readFile(at("s-001.png")), readFile(at("alone/a.png")));
  EXPECT_EQ(readFile(at("s-002.png")), readFile(at("alone/b.png")));
  // A later step is drawn as large as the first, into a framebuffer of its
  // own again after the drawings of the step before.
  const RenderRun scaled =
      render({"--lesson", "l.md", "--scale", "2", "--svg", "t.svg", "--out", "t.png"});
  ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
  const RenderRun large =
      runRenderer({"--keys", ">", "--pan", "30,10", "--scale", "2", "--out", "c.png"}, at("alone"));
  ASSERT_EQ(large.exitCode, 0) << large.err;
  // The second step is the one compared, since it follows the first step's drawings, the SVG
  // included.
  EXPECT_EQ(readFile(at("t-002.png")), readFile(at("alone/c.png")));
}

TEST_F(RenderLesson, RefusalsSayOneLineAndWriteNothing) {
  ASSERT_TRUE(dir.write("bad.md", "# T\n## A\nexample: tovTrans1A.txt\ncolour: red\n"));
  ASSERT_TRUE(dir.write("unknown.md", "# T\n## A\n\nWords.\n\n## B\nexample: nosuch.txt\n"));
  ASSERT_TRUE(dir.write("escape.md", "# T\n## A\nexample: tovTrans1A.txt\nkeys: \x1b[2J\n"));
  ASSERT_TRUE(dir.write("good.md", "# T\n## A\nexample: tovTrans1A.txt\n"));
  const std::string fields =
      "is no field of a step's header (example, keys, orbit, pan, zoom, task, check, hint); a "
      "blank line ends the header";
  const std::string pictures =
      ": it writes a picture of each step (--out, --svg, --eps) and a handout (--pdf)";
  // Status 2 is for options that cannot go together, status 1 for files that cannot be read or
  // written. In the clash of names, --out a.png becomes a-001.png for the first step, the very
  // name given to --pdf.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string line;
  } cases[] = {
      {{"--lesson", "bad.md", "--pdf", "h.pdf"},
       1,
       "the lesson bad.md could not be read: line 4: \"colour: red\" " + fields},
      {{"--lesson", "unknown.md"},
       1,
       "the lesson unknown.md could not be read: line 2: the step has no view: an example: line "
       "or a ```collection block"},
      {{"--lesson", "escape.md", "--out", "s.png"},
       1,
       "the lesson escape.md could not be read: line 4: keys may hold only printable ASCII, not "
       "\"\\033\""},
      {{"--lesson", "missing.md"},
       1,
       "cannot read lesson file missing.md: No such file or directory"},
      {{"--lesson", "good.md", "--keys", ">"},
       2,
       "--lesson cannot go with --keys: the lesson's steps hold the views"},
      {{"--lesson", "good.md", "c.txt"},
       2,
       "--lesson cannot go with a collection file: the lesson's steps hold the views"},
      {{"--lesson", "good.md", "--frames"}, 2, "--lesson cannot go with --frames" + pictures},
      {{"--lesson", "good.md", "--mesh", "m.stl"}, 2, "--lesson cannot go with --mesh" + pictures},
      {{"--lesson", "good.md", "--provenance"},
       2,
       "--lesson cannot go with --provenance" + pictures},
      {{"--lesson", "good.md", "--lesson", "bad.md"}, 2, "--lesson given more than once"},
      {{"--lesson", "good.md", "--out", "a.png", "--pdf", "a-001.png"},
       2,
       "--out and --pdf name the same file a-001.png"},
      {{"--lesson", "good.md", "--pdf", "good.md"},
       1,
       "cannot write good.md: it is the lesson file good.md"},
  };
  // Taken once the lessons are written, so any entry that a refused run adds or removes shows up
  // in the comparison.
  const std::vector<std::string> before = directoryEntries(dir.path());
  for (const auto& c : cases) {
    const RenderRun run = render(c.args);
    EXPECT_EQ(run.exitCode, c.status) << c.line;
    // Standard error is compared whole, so a second line or a warning fails the case as much as a
    // wrong message.
    EXPECT_EQ(run.err, "quadrivue-render: " + c.line + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(directoryEntries(dir.path()), before) << c.line;
  }
  // A fault past the reader's: the example is the renderer's to know.
  ASSERT_TRUE(
      dir.write("unknown.md", "# T\n## A\nexample: tovTrans1A.txt\n\n## B\nexample: nosuch.txt\n"));
  const RenderRun run = render({"--lesson", "unknown.md"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "quadrivue-render: the lesson unknown.md could not be read: line 6: no example shipped "
            "with the renderer is named \"nosuch.txt\" (rotation_xq.txt, rotation_zq.txt, "
            "stepped_rotation.txt, stepped_scale.txt, tovTrans1A.txt)\n");
}

}  // namespace
