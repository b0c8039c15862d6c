// The real quadrivue-render's tactile drawing, read back as a user's tools
// read it (xmllint, rsvg-convert), with exact checks of its page, its line
// widths and its labels; and the accessible outputs asked for together
// leaving the console report as it is and writing no picture of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run_renderer.h"
#include "x_session.h"

namespace {

ProgramRun tool(const std::vector<std::string>& argv, const std::string& dir) {
  return runToEnd(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), dir, 0, 60.0);
}

bool succeeded(const ProgramRun& run) {
  return run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> allOf(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// Big-endian, as PNG keeps its sizes.
unsigned word(const std::string& bytes, std::size_t at) {
  unsigned value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(RenderTactile, AnA4PageOfThickLinesLabelledInPrintAndBraille) {
  TempDir dir("quadrivue-tactile");
  ASSERT_TRUE(dir.write("figure.txt", readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt")));
  // The grid on and the rays on: neither reaches the paper.
  const RenderRun run =
      renderSucceeding("figure.txt", {"--keys", "xb", "--tactile", "t.svg"}, dir.path());
  ASSERT_TRUE(run.ran);
  EXPECT_FALSE(exists(dir.path() + "/quadrivue.png"));
  EXPECT_TRUE(succeeded(tool({"xmllint", "--noout", "t.svg"}, dir.path())));
  const ProgramRun drawn = tool({"rsvg-convert", "-o", "t.png", "t.svg"}, dir.path());
  ASSERT_TRUE(succeeded(drawn)) << drawn.err;
  // 297 x 210 mm at rsvg's 96 dots an inch.
  const std::string png = readFile(dir.path() + "/t.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(word(png, 16), 1123u);
  EXPECT_EQ(word(png, 20), 794u);

  const std::string svg = readFile(dir.path() + "/t.svg");
  EXPECT_NE(svg.find("width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\""),
            std::string::npos);
  const std::vector<std::string> widths = allOf(svg, "stroke-width=\"([^\"]*)\"");
  EXPECT_EQ(widths, (std::vector<std::string>{"2", "2", "1"}));
  EXPECT_EQ(allOf(svg, "<g id=\"([^\"]*)\" fill=\"none\""),
            (std::vector<std::string>{"axes", "q-axis", "cage"}));
  EXPECT_EQ(allOf(svg, "font-weight=\"bold\">([^<]*)</text>"),
            (std::vector<std::string>{"x", "y", "z", "q"}));
  EXPECT_EQ(allOf(svg, "<title>([^<]*)</title><text"),
            (std::vector<std::string>{"x ⠰⠭", "y ⠰⠽", "z ⠰⠵", "q ⠰⠟"}));
  // The letter sign's two dots and the letters' four, five, three and five.
  EXPECT_EQ(allOf(svg, "(<circle [^>]*r=\"0.75\"/>)").size(), 2u * 4 + 4 + 5 + 4 + 5);
  // One start a strip.
  EXPECT_EQ(allOf(svg, "(<circle [^>]*r=\"2\"/>)").size(), 24u);
  EXPECT_EQ(allOf(svg, "(<path )").size(), 2u + 24u);
  EXPECT_EQ(svg.find("grid"), std::string::npos);
}

TEST(RenderTactile, AccessibleOutputsLeaveTheReportAsItIs) {
  TempDir dir("quadrivue-tactile");
  ASSERT_TRUE(dir.write("figure.txt", readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt")));
  const std::vector<std::string> script = {"--keys", ">q", "--orbit", "20,-10"};
  std::vector<std::string> plain = script;
  plain.insert(plain.end(), {"--out", "p.png"});
  std::vector<std::string> accessible = script;
  accessible.insert(accessible.end(),
                    {"--tactile", "t.svg", "--describe", "d.txt", "--sound", "s.wav"});
  const RenderRun a = renderSucceeding("figure.txt", plain, dir.path());
  const RenderRun b = renderSucceeding("figure.txt", accessible, dir.path());
  EXPECT_EQ(a.out, b.out);
  EXPECT_FALSE(exists(dir.path() + "/quadrivue.png"));
  for (const char* name : {"t.svg", "d.txt", "s.wav"}) {
    EXPECT_TRUE(exists(dir.path() + "/" + name)) << name;
  }
}

TEST(RenderTactile, OutputsThatAreOneFileAreRefused) {
  TempDir dir("quadrivue-tactile");
  const RenderRun run = runRenderer({"--tactile", "a.svg", "--svg", "a.svg"}, dir.path());
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "quadrivue-render: --svg and --tactile name the same file a.svg\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
