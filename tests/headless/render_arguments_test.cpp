/*
 * Checks the renderer's command line: which words are accepted, what options they give, and the
 * exact line that refuses the others. Each test passes a list of words through parse(), which
 * calls the real parser and returns its outcome, options and error together. For the accepted
 * lines, scriptOf() and outputsOf() flatten the options to a short text, so that a table row can
 * state the whole result as one string. The tables hold one command line per row, and the tests
 * after them cover help, version and long scripts.
 */
#include "headless/render_arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "headless/quadrivue_version.h"
#include "headless/render_version.h"

namespace {

// The result of one call. The options are worth reading when the outcome is kRender, the error
// when it is kError.
struct Parsed {
  ParseOutcome outcome;
  RenderOptions options;
  std::string error;
};

// Takes the words by value because the program's name has to be inserted in front, where the
// parser expects argv[0]. The rows therefore hold only what a user types after the command.
Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quadrivue-render");
  Parsed parsed;
  // The array has no closing null pointer, unlike the argv of main, so the parser has to go by the
  // count alone.
  parsed.outcome = parseRenderArguments(static_cast<int>(args.size()), args.data(), parsed.options,
                                        parsed.error);
  return parsed;
}

// The script as text, e.g. "keys:rr orbit:30,-20", to compare a whole table
// row at once.
std::string scriptOf(const RenderOptions& options) {
  // Keys are copied as they are and drags are written as signed pixel offsets. An event with empty
  // keys still leaves "keys:", so the text shows that the event exists even though it draws
  // nothing.
  std::string text;
  for (const RenderEvent& e : options.events) {
    // The separator goes before each event but the first, so the text has no trailing space to
    // allow for in the tables.
    if (!text.empty()) text += ' ';
    // There is no default case: a new kind of event needs its own case here, or it would add no
    // name to the text.
    switch (e.kind) {
      case RenderEventKind::kKeys:
        text += std::string("keys:") + e.keys;
        break;
      case RenderEventKind::kOrbit:
        text += "orbit:" + std::to_string(e.dx) + "," + std::to_string(e.dy);
        break;
      case RenderEventKind::kPan:
        text += "pan:" + std::to_string(e.dx) + "," + std::to_string(e.dy);
        break;
      // Both offsets are printed although a zoom sets only dy, so a stray sideways movement would
      // show up in the comparison.
      case RenderEventKind::kZoom:
        text += "zoom:" + std::to_string(e.dx) + "," + std::to_string(e.dy);
        break;
    }
  }
  return text;
}

// One accepted command line and all that is expected of it. A field left out of a row would be
// zero-initialised, so the rows spell out each one.
struct GoodCase {
  std::vector<const char*> args;
  const char* collection;  // nullptr: the default
  const char* out;
  bool frames;
  const char* script;
  // Each key counts as one frame and each drag as one, whatever its size: ">>rrq" gives 5, while a
  // zoom, an empty --keys and "v" give 1 + 0 + 1 = 2.
  int scriptFrames;
};

class GoodArguments : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodArguments, GiveTheOptionsAndTheScriptInOrder) {
  const GoodCase& c = GetParam();
  const Parsed p = parse(c.args);
  // Stops here on a refusal, since the options would say nothing useful; the parser's error is
  // printed to tell why.
  ASSERT_EQ(p.outcome, ParseOutcome::kRender) << p.error;
  if (c.collection == nullptr) {
    EXPECT_FALSE(p.options.collectionPath.has_value());
  } else {
    // An assertion and not an expectation, because the next line dereferences the optional, which
    // is undefined when it is empty.
    ASSERT_TRUE(p.options.collectionPath.has_value());
    EXPECT_EQ(*p.options.collectionPath, c.collection);
  }
  EXPECT_EQ(p.options.outPath, c.out);
  EXPECT_EQ(p.options.frames, c.frames);
  EXPECT_EQ(scriptOf(p.options), c.script);
  EXPECT_EQ(p.options.scriptFrameCount(), c.scriptFrames);
}

// A drag is a pointer movement (x right, y down); --zoom P moves the pointer
// P pixels up, which the viewer's arithmetic reads as P percent closer.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodArguments,
    testing::Values(
        GoodCase{{}, nullptr, "quadrivue.png", false, "", 0},
        GoodCase{{"examples/a.txt"}, "examples/a.txt", "quadrivue.png", false, "", 0},
        GoodCase{{"--keys", ">>rrq", "--out", "x.png"}, nullptr, "x.png", false, "keys:>>rrq", 5},
        GoodCase{{"--keys=rc", "--out=y.png", "--frames"}, nullptr, "y.png", true, "keys:rc", 2},
        GoodCase{{"--orbit", "30,-20", "--pan", "-25,10", "--zoom", "10"},
                 nullptr,
                 "quadrivue.png",
                 false,
                 "orbit:30,-20 pan:-25,10 zoom:0,-10",
                 3},
        GoodCase{{"--zoom", "-40", "--keys", "", "--keys", "v"},
                 nullptr,
                 "quadrivue.png",
                 false,
                 "zoom:0,40 keys: keys:v",
                 2},
        GoodCase{{"--keys", "o", "c.txt", "--orbit", "+5,0"},
                 "c.txt",
                 "quadrivue.png",
                 false,
                 "keys:o orbit:5,0",
                 2},
        GoodCase{{"--", "--odd-name.txt"}, "--odd-name.txt", "quadrivue.png", false, "", 0},
        // Any character is a key, the option's look-alikes included.
        GoodCase{{"--keys", "--out"}, nullptr, "quadrivue.png", false, "keys:--out", 5},
        GoodCase{{"--keys", "--"}, nullptr, "quadrivue.png", false, "keys:--", 2},
        // An empty value after '=' is empty; the next word is not taken.
        GoodCase{
            {"--keys=", "--orbit", "1,2"}, nullptr, "quadrivue.png", false, "keys: orbit:1,2", 1},
        GoodCase{{"--out=a=b.png", "--keys=a=b"}, nullptr, "a=b.png", false, "keys:a=b", 3}));

// The outputs as text, e.g. "png:x.png svg:a.svg gif:v.gif@10", to compare a
// whole table row at once.
std::string outputsOf(const RenderOptions& options) {
  // Indexed by the enum's numeric value, so the names must stand in the order in which
  // VectorFormat's values are declared, and the same holds for the video names below.
  static const char* const kVectorNames[] = {"svg", "pdf", "eps"};
  static const char* const kVideoNames[] = {"mp4", "webm", "gif"};
  std::string text;
  // With --frames the path is marked "frames:" instead of "png:", because it then stands for a
  // series of pictures and not for a single one.
  if (options.writesPng()) text += (options.frames ? "frames:" : "png:") + options.outPath;
  // Kept in the order of the command line: --eps, --pdf, --svg gives eps, pdf, svg, even if --out
  // stands between them.
  for (const VectorOutput& output : options.vectorOutputs) {
    if (!text.empty()) text += ' ';
    text += std::string(kVectorNames[static_cast<int>(output.format)]) + ":" + output.path;
  }
  // The rate is printed even when --fps was not given, which pins the default: "--video v.mp4"
  // must read mp4:v.mp4@10.
  if (options.video) {
    if (!text.empty()) text += ' ';
    text += std::string(kVideoNames[static_cast<int>(options.video->container)]) + ":" +
            options.video->path + "@" + std::to_string(options.fps);
  }
  static const char* const kMeshNames[] = {"stl", "obj", "glb"};
  if (options.mesh) {
    if (!text.empty()) text += ' ';
    text +=
        std::string(kMeshNames[static_cast<int>(options.mesh->format)]) + ":" + options.mesh->path;
    // The radius is optional, and "~" appears only when --tube was given, so a row without it also
    // checks that no radius was set.
    if (options.tubeRadius) {
      char radius[32];
      // %g prints six significant digits without trailing zeros, which hides the rounding of a
      // float: .05 reads ~0.05 and 2e-3 reads ~0.002, where std::to_string would give 0.050000 and
      // 0.002000.
      std::snprintf(radius, sizeof radius, "~%g", static_cast<double>(*options.tubeRadius));
      text += radius;
    }
  }
  // From here on the separator is part of the label, chosen by whether an earlier output has
  // already put something in the text.
  if (options.soundPath) text += (text.empty() ? "wav:" : " wav:") + *options.soundPath;
  if (options.describePath) text += (text.empty() ? "text:" : " text:") + *options.describePath;
  if (options.tactilePath) text += (text.empty() ? "tactile:" : " tactile:") + *options.tactilePath;
  // Printed only when it differs from 1, so "--scale 1" must give the same text as no --scale at
  // all.
  if (options.scale != 1) text += " scale:" + std::to_string(options.scale);
  return text;
}

// One accepted command line and the text that outputsOf() must make of its options.
struct OutputCase {
  std::vector<const char*> args;
  const char* outputs;
};

class OutputArguments : public testing::TestWithParam<OutputCase> {};

// The PNG is written when asked for, or when nothing else is.
TEST_P(OutputArguments, NameEveryFileToWrite) {
  // The text names each requested output and nothing else, so a PNG written without being asked
  // for fails the comparison as surely as a missing file does.
  const Parsed p = parse(GetParam().args);
  ASSERT_EQ(p.outcome, ParseOutcome::kRender) << p.error;
  EXPECT_EQ(outputsOf(p.options), GetParam().outputs);
}

// The expected text follows the order of outputsOf() and not that of the command line: "--video
// v.gif --fps 1 --svg s.svg" reads svg first, then gif. Extensions are matched without regard to
// case, as v.WebM, M.OBJ and cage.WAV show, and the path keeps its spelling. --fps and --tube may
// stand before the option they depend on, so that dependency can be judged only once all words are
// read. --frames asks for the PNG by itself, under its default name.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputArguments,
    testing::Values(
        OutputCase{{}, "png:quadrivue.png"}, OutputCase{{"--svg", "a.svg"}, "svg:a.svg"},
        OutputCase{{"--eps=a.eps", "--out", "x.png", "--pdf", "a.pdf", "--svg", "a.svg"},
                   "png:x.png eps:a.eps pdf:a.pdf svg:a.svg"},
        OutputCase{{"--video", "v.mp4"}, "mp4:v.mp4@10"},
        OutputCase{{"--fps", "120", "--video", "dir.x/v.WebM"}, "webm:dir.x/v.WebM@120"},
        OutputCase{{"--video=v.gif", "--fps=50", "--frames"}, "frames:quadrivue.png gif:v.gif@50"},
        OutputCase{{"--video", "v.gif", "--fps", "1", "--svg", "s.svg"}, "svg:s.svg gif:v.gif@1"},
        OutputCase{{"--mesh", "m.stl"}, "stl:m.stl"},
        OutputCase{{"--tube", ".05", "--mesh", "dir/M.OBJ", "--out", "x.png"},
                   "png:x.png obj:dir/M.OBJ~0.05"},
        OutputCase{{"--mesh=m.glb", "--tube=2e-3"}, "glb:m.glb~0.002"},
        OutputCase{{"--sound", "cage.WAV"}, "wav:cage.WAV"},
        OutputCase{{"--sound=c.wav", "--out", "x.png"}, "png:x.png wav:c.wav"},
        OutputCase{{"--describe", "view.txt"}, "text:view.txt"},
        OutputCase{{"--tactile", "paper.SVG", "--frames"},
                   "frames:quadrivue.png tactile:paper.SVG"},
        OutputCase{{"--describe=d.txt", "--svg", "a.svg"}, "svg:a.svg text:d.txt"},
        OutputCase{{"--scale", "1"}, "png:quadrivue.png"},
        OutputCase{{"--scale=4", "--video", "v.mp4", "--frames"},
                   "frames:quadrivue.png mp4:v.mp4@10 scale:4"},
        OutputCase{{"--svg", "a.svg", "--scale", "2"}, "svg:a.svg scale:2"}));

// One refused command line and the complete message, without the program's name in front.
struct BadCase {
  std::vector<const char*> args;
  const char* error;
};

class BadArguments : public testing::TestWithParam<BadCase> {};

// The message is compared whole, so a change of wording in the parser has to be made in the table
// as well.
TEST_P(BadArguments, AreRefusedWithOneLine) {
  const Parsed p = parse(GetParam().args);
  EXPECT_EQ(p.outcome, ParseOutcome::kError);
  EXPECT_EQ(p.error, GetParam().error);
}

// A missing word and an empty one are told apart: "--out" alone needs a value, "--out=" needs a
// file name, and "--fps=" fails its range with '' quoted. A flag that takes no value is unknown
// once "=" follows it. Repeating an output or a setting is refused even with the same value,
// unlike the script options, which add up. The extension must end the whole path, so a.gif/clip
// fails. The GIF limit is a check of its own: 51 lies within 1 to 120 but above 50.
INSTANTIATE_TEST_SUITE_P(
    Table, BadArguments,
    testing::Values(
        BadCase{{"--bogus"}, "unknown option '--bogus' (see --help)"},
        BadCase{{"-x"}, "unknown option '-x' (see --help)"},
        BadCase{{"--frames=1"}, "unknown option '--frames=1' (see --help)"},
        BadCase{{"--keys"}, "option --keys needs a value"},
        BadCase{{"--out"}, "option --out needs a value"},
        BadCase{{"--out", ""}, "--out needs a file name"},
        BadCase{{"--out="}, "--out needs a file name"},
        BadCase{{"--keys", "r", "--pan"}, "option --pan needs a value"},
        BadCase{{"--version=1"}, "unknown option '--version=1' (see --help)"},
        BadCase{{"--keysr"}, "unknown option '--keysr' (see --help)"},
        BadCase{{"--out", "a.png", "--out", "b.png"}, "--out given more than once"},
        BadCase{{"--orbit", "3"}, "--orbit expects DX,DY in pixels, not '3'"},
        BadCase{{"--orbit", "3,"}, "--orbit expects DX,DY in pixels, not '3,'"},
        BadCase{{"--orbit", "1.5,2"}, "--orbit expects DX,DY in pixels, not '1.5,2'"},
        BadCase{{"--pan", " 1,2"}, "--pan expects DX,DY in pixels, not ' 1,2'"},
        BadCase{{"--pan", "1,2,3"}, "--pan expects DX,DY in pixels, not '1,2,3'"},
        BadCase{{"--pan", "9999999,0"}, "--pan expects DX,DY in pixels, not '9999999,0'"},
        BadCase{{"--zoom", "ten"}, "--zoom expects a whole percentage, not 'ten'"},
        BadCase{{"--zoom", "10%"}, "--zoom expects a whole percentage, not '10%'"},
        BadCase{{"a.txt", "b.txt"}, "more than one collection path: 'a.txt' and 'b.txt'"},
        BadCase{{"a.txt", "--", "-b.txt"}, "more than one collection path: 'a.txt' and '-b.txt'"},
        BadCase{{""}, "the collection path is empty"},
        BadCase{{"--svg"}, "option --svg needs a value"},
        BadCase{{"--svg="}, "--svg needs a file name"},
        BadCase{{"--pdf", "a.pdf", "--pdf", "b.pdf"}, "--pdf given more than once"},
        BadCase{{"--eps", "a.eps", "--video", "a.mp4", "--video", "b.mp4"},
                "--video given more than once"},
        BadCase{{"--video", "a.avi"},
                "--video expects a file name ending in .mp4, .webm or .gif, not 'a.avi'"},
        BadCase{{"--video", "mp4"},
                "--video expects a file name ending in .mp4, .webm or .gif, not 'mp4'"},
        BadCase{{"--video", "a.gif/clip"},
                "--video expects a file name ending in .mp4, .webm or .gif, not 'a.gif/clip'"},
        BadCase{{"--video", "a.mp4", "--fps", "0"},
                "--fps expects a whole number from 1 to 120, not '0'"},
        BadCase{{"--video", "a.mp4", "--fps", "121"},
                "--fps expects a whole number from 1 to 120, not '121'"},
        BadCase{{"--video", "a.mp4", "--fps", "2.5"},
                "--fps expects a whole number from 1 to 120, not '2.5'"},
        BadCase{{"--video", "a.mp4", "--fps="},
                "--fps expects a whole number from 1 to 120, not ''"},
        BadCase{{"--fps", "5"}, "--fps requires --video"},
        BadCase{{"--mesh", "m.ply"},
                "--mesh expects a file name ending in .stl, .obj, .glb or .3mf, not 'm.ply'"},
        BadCase{{"--mesh", "a.stl", "--mesh", "b.stl"}, "--mesh given more than once"},
        BadCase{{"--sound", "c.mp3"}, "--sound expects a file name ending in .wav, not 'c.mp3'"},
        BadCase{{"--sound", "a.wav", "--sound", "b.wav"}, "--sound given more than once"},
        BadCase{{"--sound="}, "--sound needs a file name"},
        BadCase{{"--describe", "a.txt", "--describe", "b.txt"}, "--describe given more than once"},
        BadCase{{"--tactile", "t.pdf"},
                "--tactile expects a file name ending in .svg, not 't.pdf'"},
        BadCase{{"--tube", "0.1"}, "--tube requires --mesh"},
        BadCase{{"--mesh", "m.stl", "--tube", "0.1", "--tube", "0.2"},
                "--tube given more than once"},
        BadCase{{"--scale", "0"}, "--scale expects a whole number from 1 to 4, not '0'"},
        BadCase{{"--scale", "5"}, "--scale expects a whole number from 1 to 4, not '5'"},
        BadCase{{"--scale", "x"}, "--scale expects a whole number from 1 to 4, not 'x'"},
        BadCase{{"--scale", "2.5"}, "--scale expects a whole number from 1 to 4, not '2.5'"},
        BadCase{{"--scale", "-2"}, "--scale expects a whole number from 1 to 4, not '-2'"},
        BadCase{{"--scale="}, "--scale expects a whole number from 1 to 4, not ''"},
        BadCase{{"--scale", "2", "--scale", "2"}, "--scale given more than once"},
        BadCase{{"--scale"}, "option --scale needs a value"},
        BadCase{{"--line-width", "2", "--line-width", "2"}, "--line-width given more than once"},
        BadCase{{"--print-size", "100"}, "--print-size requires --mesh"},
        BadCase{{"--base"}, "--base requires --mesh"},
        BadCase{{"--mesh", "m.stl", "--print-size", "0"},
                "--print-size expects millimetres above 0 and at most 10000, not '0'"},
        BadCase{{"--mesh", "m.stl", "--print-size", "1e5"},
                "--print-size expects millimetres above 0 and at most 10000, not '1e5'"},
        BadCase{{"--mesh", "m.stl", "--print-size", "10cm"},
                "--print-size expects millimetres above 0 and at most 10000, not '10cm'"},
        BadCase{{"--mesh", "m.stl", "--print-size", "1", "--print-size", "2"},
                "--print-size given more than once"},
        BadCase{
            {"--video", "a.gif", "--fps", "51"},
            "--fps 51 is too fast for a GIF, whose players show at most 50 frames per second"}));

// A radius is a plain decimal number above 0 and at most a million.
class BadTubes : public testing::TestWithParam<const char*> {};

// --mesh is given in each case because --tube requires it; without it the refusal could be about
// the missing mesh instead of the radius.
TEST_P(BadTubes, AreRefusedInOneLine) {
  const Parsed p = parse({"--mesh", "m.stl", "--tube", GetParam()});
  ASSERT_EQ(p.outcome, ParseOutcome::kError);
  // The value is quoted as it was typed, not as a parsed number, so "1e400" and " 0.1" must come
  // back unchanged.
  EXPECT_EQ(p.error, std::string("--tube expects a radius in scene units, above 0 and at most "
                                 "1000000, not '") +
                         GetParam() + "'");
}

// Many of these would pass a plain strtod: it skips the leading space, takes the plus sign and
// reads "nan", "inf" and the hexadecimal "0x10". "1e400" overflows to infinity and "1e-400"
// underflows to zero, so both fall outside the range although they are well formed. "0.1mm" has
// text left over after the number.
INSTANTIATE_TEST_SUITE_P(Table, BadTubes,
                         testing::Values("0", "-0.1", "+0.1", "", "abc", "0.1mm", " 0.1", "nan",
                                         "inf", "1e400", "1e-400", "2000000", "0x10"));

// A line width is a plain decimal factor above 0 and at most 10.
class BadLineWidths : public testing::TestWithParam<const char*> {};

// Unlike the radius, a line width depends on no other option, so it can be parsed alone.
TEST_P(BadLineWidths, AreRefusedInOneLine) {
  const Parsed p = parse({"--line-width", GetParam()});
  ASSERT_EQ(p.outcome, ParseOutcome::kError);
  EXPECT_EQ(p.error, std::string("--line-width expects a factor above 0 and at most 10, not '") +
                         GetParam() + "'");
}

// "10.5" lies just past the upper limit, while 10 itself is accepted in the next test. "2pt" has a
// unit left over, and "1e-400" is positive as written but becomes zero when it is converted.
INSTANTIATE_TEST_SUITE_P(Table, BadLineWidths,
                         testing::Values("0", "-1", "+2", "", "x", "2pt", "nan", "inf", "10.5",
                                         "1e-400", "0x2"));

TEST(RenderArguments, ALineWidthAndTransparencyAreTaken) {
  const Parsed p = parse({"--line-width", "2.5", "--transparent"});
  ASSERT_EQ(p.outcome, ParseOutcome::kRender) << p.error;
  // Exact comparison is sound here, as 2.5, 10 and 1 are all represented exactly in a float.
  EXPECT_EQ(p.options.lineWidth, 2.5f);
  EXPECT_TRUE(p.options.transparent);
  // The upper limit is inclusive.
  EXPECT_EQ(parse({"--line-width", "10"}).options.lineWidth, 10.0f);
  // With no options at all the defaults must hold: a factor of 1 and no transparency.
  const Parsed none = parse({});
  EXPECT_EQ(none.options.lineWidth, 1.0f);
  EXPECT_FALSE(none.options.transparent);
}

// Help must win over an unknown option before it, over --version, and over an --fps without its
// --video. A parser that returned at the first fault would give kError for "--bogus --help", so
// errors have to wait until the whole line has been searched for help.
TEST(RenderArguments, HelpWinsWhereverItStands) {
  EXPECT_EQ(parse({"--keys", "r", "--help"}).outcome, ParseOutcome::kHelp);
  EXPECT_EQ(parse({"-h"}).outcome, ParseOutcome::kHelp);
  EXPECT_EQ(parse({"--bogus", "--help"}).outcome, ParseOutcome::kHelp);
  EXPECT_EQ(parse({"--version", "--help"}).outcome, ParseOutcome::kHelp);
  EXPECT_EQ(parse({"--fps", "5", "--help"}).outcome, ParseOutcome::kHelp);
}

// A collection and a script on the same line do not turn the outcome into a rendering.
TEST(RenderArguments, VersionIsAnOutcomeOfItsOwn) {
  EXPECT_EQ(parse({"--version"}).outcome, ParseOutcome::kVersion);
  EXPECT_EQ(parse({"c.txt", "--keys", "r", "--version"}).outcome, ParseOutcome::kVersion);
  // The line is the program's name, one space and the version constant, with nothing after it, not
  // even a newline.
  EXPECT_EQ(renderVersion(), std::string("quadrivue-render ") + kQuadrivueVersion);
}

// The script is as long as the command line makes it, in order.
TEST(RenderArguments, TheScriptHasNoFixedNumberOfSteps) {
  std::vector<const char*> args;
  // Alternates two kinds of event: even places hold two keys, odd places a zoom of one percent.
  for (int i = 0; i < 1000; ++i) args.push_back(i % 2 == 0 ? "--keys=rr" : "--zoom=1");
  const Parsed p = parse(args);
  ASSERT_EQ(p.outcome, ParseOutcome::kRender) << p.error;
  ASSERT_EQ(p.options.events.size(), 1000u);
  // The last two of the 1000 events, at an even and an odd place, show that the order holds to the
  // end and nothing was dropped or merged.
  EXPECT_EQ(p.options.events[998].keys, "rr");
  EXPECT_EQ(p.options.events[999].kind, RenderEventKind::kZoom);
  // 500 events of two keys and 500 zooms of one frame each: 500 * 2 + 500 = 1500.
  EXPECT_EQ(p.options.scriptFrameCount(), 1500);
}

// The help is what help2man reads: the usage line first, then every option
// on an indented line of its own, option before description.
TEST(RenderArguments, HelpStartsWithTheUsageAndListsEveryOption) {
  const std::string help = renderUsage();
  // rfind with position 0 can match only at the start of the text, so this is a test for a prefix.
  EXPECT_EQ(help.rfind("Usage: quadrivue-render [OPTIONS] [COLLECTION]\n", 0), 0u) << help;
  // Each text begins with a newline and exactly two spaces, so the option must open its own line
  // and a mention inside a description does not count. The space at the end keeps a longer name
  // from matching, as an option starting with --base would otherwise do for --base. An option
  // added to the help has to be added to this list by hand.
  for (const char* line :
       {"\n  COLLECTION ",     "\n  --keys KEYS ",   "\n  --orbit DX,DY ",   "\n  --pan DX,DY ",
        "\n  --zoom PERCENT ", "\n  --out FILE ",    "\n  --frames ",        "\n  --svg FILE ",
        "\n  --pdf FILE ",     "\n  --eps FILE ",    "\n  --video FILE ",    "\n  --fps N ",
        "\n  --scale N ",      "\n  --mesh FILE ",   "\n  --tube R ",        "\n  --print-size MM ",
        "\n  --base ",         "\n  --sound FILE ",  "\n  --describe FILE ", "\n  --tactile FILE ",
        "\n  --provenance ",   "\n  --transparent ", "\n  --labels ",        "\n  --crop ",
        "\n  --line-width F ", "\n  -h,--help ",     "\n  --version "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
  }
}

}  // namespace
