// The real quadrivue-render's vector pictures and videos, read back with the
// tools a user would open them with (xmllint, rsvg-convert, pdftoppm,
// ffprobe, ffmpeg) and held against its PNG of the same state.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "directory_entries.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

const std::string kStartLine = "           Start Draw           ";
// A script of four frames after the start: the global step twice, the
// projection vector, and an orbit.
const std::vector<std::string> kScript = {"--keys", ">>r", "--orbit", "30,0"};
constexpr int kScriptFrames = 5;

// The default collection of the examples: a figure with every kind of line.
std::string exampleCollection() { return readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt"); }

std::vector<std::string> withScript(std::vector<std::string> args) {
  args.insert(args.begin(), kScript.begin(), kScript.end());
  return args;
}

// A tool run in `dir`; its status is asserted by the caller.
ProgramRun tool(const std::vector<std::string>& argv, const std::string& dir) {
  return runToEnd(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), dir, 0, 60.0);
}

bool succeeded(const ProgramRun& run) {
  return run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// Ink: the meridian's black and the grid's grey, and the grey edges of
// anti-aliased lines; not the axes' and the overlay's colours, nor the
// tinted smear that a video's halved colour resolution leaves beside them.
bool dark(const RgbImage::Pixel& p) {
  const int high = std::max({p.r, p.g, p.b});
  const int low = std::min({p.r, p.g, p.b});
  return high < 160 && high - low < 64;
}

// The share of the dark pixels of `a` that have ink of `b` within one
// pixel; 1 when `a` has none.
double inkFoundIn(const RgbImage& a, const RgbImage& b) {
  long darkPixels = 0;
  long found = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!dark(a.at(x, y))) continue;
      ++darkPixels;
      found += b.anyWithinOnePixel(x, y, dark) ? 1 : 0;
    }
  }
  return darkPixels == 0 ? 1.0 : static_cast<double>(found) / static_cast<double>(darkPixels);
}

// Nearly every dark pixel of each has ink of the other within one pixel.
void expectInkAgrees(const RgbImage& drawn, const RgbImage& png, const std::string& what,
                     double pngInkFound = 0.99) {
  ASSERT_EQ(drawn.width, 800) << what;
  ASSERT_EQ(drawn.height, 600) << what;
  EXPECT_GE(inkFoundIn(drawn, png), 0.99) << what << ": its ink where the PNG has none";
  EXPECT_GE(inkFoundIn(png, drawn), pngInkFound) << what << ": the PNG's ink missing";
}

long pixelsOf(const RgbImage& image, unsigned char r, unsigned char g, unsigned char b) {
  long count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const RgbImage::Pixel p = image.at(x, y);
      count += p.r == r && p.g == g && p.b == b ? 1 : 0;
    }
  }
  return count;
}

// The axes' red, green and blue and the overlay's magenta, each filling the
// inside of a cone or the ball, so present exactly however edges are drawn.
void expectTheGuidesColours(const RgbImage& image, const std::string& what) {
  EXPECT_GT(pixelsOf(image, 255, 0, 0), 20) << what << ": the x axis' red";
  EXPECT_GT(pixelsOf(image, 0, 255, 0), 20) << what << ": the y axis' green";
  EXPECT_GT(pixelsOf(image, 0, 0, 255), 20) << what << ": the z axis' blue";
  EXPECT_GT(pixelsOf(image, 255, 0, 255), 20) << what << ": the overlay's magenta";
}

class RenderPictures : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.write("c.txt", exampleCollection())); }

  RenderRun render(const std::vector<std::string>& args) {
    return renderSucceeding("c.txt", args, dir.path());
  }

  RgbImage png(const std::string& name) const {
    RgbImage image;
    EXPECT_TRUE(readPng(at(name), image)) << name;
    return image;
  }

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }

  // The drawing as rsvg draws it at the view's size: at 72 dots an inch, a
  // point a pixel.
  RgbImage svgPicture(const std::string& name) {
    const std::string out = name + ".png";
    const ProgramRun drawn =
        tool({"rsvg-convert", "--dpi-x", "72", "--dpi-y", "72", "-o", out, name}, dir.path());
    EXPECT_TRUE(succeeded(drawn)) << drawn.err;
    return png(out);
  }

  // The one page of the PDF as pdftoppm draws it at 72 dpi, the view's size.
  RgbImage pdfPicture(const std::string& name) {
    const std::string pages = name + "-pages";
    EXPECT_EQ(mkdir(at(pages).c_str(), 0755), 0);
    const ProgramRun drawn =
        tool({"pdftoppm", "-r", "72", "-png", name, pages + "/page"}, dir.path());
    EXPECT_TRUE(succeeded(drawn)) << drawn.err;
    const std::vector<std::string> entries = directoryEntries(at(pages));
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? RgbImage() : png(pages + "/" + entries[0]);
  }

  TempDir dir{"quadrivue-render-pictures"};
};

// The three drawings of one state in one run, beside its PNG.
TEST_F(RenderPictures, VectorPicturesDrawWhatThePngShows) {
  render(withScript(
      {"--out", "view.png", "--svg", "view.svg", "--pdf", "view.pdf", "--eps", "view.eps"}));
  const RgbImage shown = png("view.png");

  const ProgramRun lint = tool({"xmllint", "--noout", "view.svg"}, dir.path());
  EXPECT_TRUE(succeeded(lint)) << lint.err;
  EXPECT_EQ(lint.err, "");
  const std::string svg = readFile(at("view.svg"));
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  // In points, the PDF's size (and the EPS's box): a pixel of the window a point.
  EXPECT_NE(svg.find(" width=\"800pt\" height=\"600pt\" viewBox=\"0 0 800 600\""),
            std::string::npos);
  const ProgramRun info = tool({"pdfinfo", "view.pdf"}, dir.path());
  EXPECT_NE(info.out.find("Page size:       800 x 600 pts\n"), std::string::npos) << info.out;
  EXPECT_NE(readFile(at("view.eps")).find("\n%%BoundingBox: 0 0 800 600\n"), std::string::npos);
  // Line strips stay lines, with the axes' width of three and the meridian's of one.
  EXPECT_NE(svg.find("stroke-width=\"3\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-width=\"1\""), std::string::npos);
  // Each part of the frame is a layer of its own, for a vector editor.
  for (const char* layer : {"axes", "overlay", "grid", "meridian"}) {
    EXPECT_NE(svg.find(std::string("<g id=\"") + layer +
                       "\" inkscape:groupmode=\"layer\" inkscape:label=\"" + layer + "\""),
              std::string::npos)
        << layer;
  }
  const RgbImage fromSvg = svgPicture("view.svg");
  expectInkAgrees(fromSvg, shown, "the SVG");
  expectTheGuidesColours(fromSvg, "the SVG");

  const RgbImage fromPdf = pdfPicture("view.pdf");
  expectInkAgrees(fromPdf, shown, "the PDF");
  expectTheGuidesColours(fromPdf, "the PDF");

  const std::vector<std::string> eps = linesOf(readFile(at("view.eps")));
  ASSERT_FALSE(eps.empty());
  EXPECT_EQ(eps[0], "%!PS-Adobe-3.0 EPSF-3.0");
  EXPECT_NE(std::find(eps.begin(), eps.end(), "%%BoundingBox: 0 0 800 600"), eps.end());
  EXPECT_EQ(eps.back(), "%%EOF");
}

// Views of every kind, each drawn as SVG and PDF: small files that agree
// with the PNG of the same state, the guides' colours in them wherever the
// axes are shown.
struct DrawingCase {
  const char* name;
  std::vector<std::string> script;
  std::size_t largestSvg;  // bytes
  std::size_t largestPdf;
  bool axesShown;  // and the ball in sight: each guide's colour fills its solid
  // gl2ps draws the PDF as it always has, with the axes over the grid lines
  // that lie on them, where the PNG shows the grid.
  double pdfFindsPngInk = 0.99;
};

class Drawings : public RenderPictures, public testing::WithParamInterface<DrawingCase> {};

TEST_P(Drawings, AreSmallAndAgreeWithThePng) {
  const DrawingCase& c = GetParam();
  std::vector<std::string> args = c.script;
  for (const char* word : {"--out", "v.png", "--svg", "v.svg", "--pdf", "v.pdf"})
    args.emplace_back(word);
  render(args);
  const RgbImage shown = png("v.png");
  const std::size_t svgBytes = readFile(at("v.svg")).size();
  const std::size_t pdfBytes = readFile(at("v.pdf")).size();
  EXPECT_LE(svgBytes, c.largestSvg);
  EXPECT_LE(pdfBytes, c.largestPdf);
  const RgbImage fromSvg = svgPicture("v.svg");
  const RgbImage fromPdf = pdfPicture("v.pdf");
  expectInkAgrees(fromSvg, shown, "the SVG");
  expectInkAgrees(fromPdf, shown, "the PDF", c.pdfFindsPngInk);
  if (c.axesShown) {
    expectTheGuidesColours(fromSvg, "the SVG");
    expectTheGuidesColours(fromPdf, "the PDF");
  }
  std::fprintf(stderr, "%s: SVG %zu bytes, ink %.4f / %.4f; PDF %zu bytes, ink %.4f / %.4f\n",
               c.name, svgBytes, inkFoundIn(fromSvg, shown), inkFoundIn(shown, fromSvg), pdfBytes,
               inkFoundIn(fromPdf, shown), inkFoundIn(shown, fromPdf));
}

INSTANTIATE_TEST_SUITE_P(
    Views, Drawings,
    testing::Values(
        DrawingCase{"StartView", {}, 150000, 60000, true},
        DrawingCase{"Script", kScript, 150000, 60000, true},
        DrawingCase{"GridAndRays", {"--keys", "xb"}, 150000, 60000, true, 0.98},
        DrawingCase{"OrbitedBelow", {"--orbit", "250,-120"}, 150000, 60000, true},
        DrawingCase{"ZoomedIn", {"--zoom", "70", "--pan", "30,20"}, 150000, 60000, true},
        DrawingCase{"GridAlone", {"--keys", "xcv"}, 150000, 60000, false},
        DrawingCase{
            "BallBehindACone", {"--keys", "sssdd", "--orbit", "-440,-220"}, 150000, 60000, false}),
    [](const testing::TestParamInfo<DrawingCase>& info) { return std::string(info.param.name); });

// The grid is drawn in the float 0.1 of each component, which is #1a1a1a in
// a picture's bytes; where a grid line lies on an axis, the grid is drawn
// first at the same depth and the depth test keeps it, so the axis shows
// its colour only beside it, in the drawing as in the PNG.
TEST_F(RenderPictures, TheGridHasItsColourAndLiesOverTheAxes) {
  render({"--keys", "x", "--out", "v.png", "--svg", "v.svg"});
  const RgbImage shown = png("v.png");
  EXPECT_GT(pixelsOf(shown, 0x1a, 0x1a, 0x1a), 1000);
  const std::string svg = readFile(at("v.svg"));
  const std::size_t grid = svg.find("<g id=\"grid\"");
  ASSERT_NE(grid, std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#1a1a1a\"", grid), std::string::npos);
  EXPECT_EQ(svg.find("#191919"), std::string::npos);
  // The pixels of the PNG's grid that the drawing shows in an axis' colour.
  const RgbImage fromSvg = svgPicture("v.svg");
  long axisOverGrid = 0;
  long gridPixels = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const RgbImage::Pixel p = shown.at(x, y);
      if (p.r != 0x1a || p.g != 0x1a || p.b != 0x1a) continue;
      ++gridPixels;
      const RgbImage::Pixel d = fromSvg.at(x, y);
      const int high = std::max({d.r, d.g, d.b});
      const int low = std::min({d.r, d.g, d.b});
      axisOverGrid += high - low > 128 ? 1 : 0;
    }
  }
  EXPECT_LE(axisOverGrid, 5) << "of " << gridPixels << " grid pixels";
}

// Seen from beyond the x axis' tip, with the q axis' image moved so that
// the overlay's ball lies behind the x axis' cone: the ball's layer lies
// over the axes' in the drawing, and the cone is cut out of the ball, so
// the cone shows where the PNG shows it (260 of its pixels were the ball's
// magenta before).
TEST_F(RenderPictures, ASolidBehindALowerLayerIsCutWhereThatLayerLiesInFront) {
  render({"--keys", "sssdd", "--orbit", "-440,-220", "--out", "v.png", "--svg", "v.svg"});
  const RgbImage shown = png("v.png");
  const RgbImage fromSvg = svgPicture("v.svg");
  long axisColour = 0;
  long shownMagenta = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const RgbImage::Pixel p = shown.at(x, y);
      const bool axis = (p.r == 255 || p.g == 255 || p.b == 255) && p.r + p.g + p.b == 255;
      if (!axis) continue;
      ++axisColour;
      const RgbImage::Pixel d = fromSvg.at(x, y);
      shownMagenta += d.r > 200 && d.b > 200 && d.g < 80 ? 1 : 0;
    }
  }
  EXPECT_GT(axisColour, 500);
  EXPECT_LE(shownMagenta, 5) << "of " << axisColour << " pixels of the axes' colours";
  EXPECT_NE(readFile(at("v.svg")).find("mask=\"url(#cut-overlay-1)\""), std::string::npos);
}

// The console report is the viewer's, whatever is written besides.
TEST_F(RenderPictures, TheReportIsTheSameWithEveryOutput) {
  const std::string report = render(withScript({"--out", "plain.png"})).out;
  const std::vector<std::string> lines = linesOf(report);
  ASSERT_EQ(std::count(lines.begin(), lines.end(), kStartLine), kScriptFrames);
  for (const std::vector<std::string>& outputs :
       std::vector<std::vector<std::string>>{{"--svg", "a.svg"},
                                             {"--pdf", "a.pdf"},
                                             {"--eps", "a.eps"},
                                             {"--video", "a.mp4"},
                                             {"--video", "a.webm"},
                                             {"--video", "a.gif", "--fps", "25"},
                                             {"--frames", "--out", "f.png"}}) {
    EXPECT_EQ(render(withScript(outputs)).out, report) << outputs[0];
  }
}

struct VideoCase {
  const char* file;
  std::vector<std::string> fps;  // the option, when given
  const char* codec;
  const char* frameRate;
};

class Videos : public RenderPictures, public testing::WithParamInterface<VideoCase> {};

std::string probed(const std::string& dir, const std::string& file, const std::string& entries) {
  const ProgramRun probe =
      tool({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
            entries, "-of", "default=noprint_wrappers=1", file},
           dir);
  EXPECT_TRUE(succeeded(probe)) << probe.err;
  return probe.out;
}

// One video frame for each frame of the script, 800 x 600, at the rate
// asked for; the last one decoded agrees with the PNG of the same frame.
TEST_P(Videos, HoldEveryFrameOfTheScript) {
  const VideoCase& c = GetParam();
  std::vector<std::string> args = withScript({"--video", c.file, "--frames", "--out", "f.png"});
  args.insert(args.end(), c.fps.begin(), c.fps.end());
  render(args);
  EXPECT_EQ(
      probed(dir.path(), c.file, "stream=codec_name,width,height,r_frame_rate,nb_read_frames"),
      std::string("codec_name=") + c.codec + "\nwidth=800\nheight=600\nr_frame_rate=" +
          c.frameRate + "\nnb_read_frames=" + std::to_string(kScriptFrames) + "\n");

  ASSERT_EQ(mkdir(at("decoded").c_str(), 0755), 0);
  const ProgramRun decode = tool(
      {"ffmpeg", "-v", "error", "-i", c.file, "-pix_fmt", "rgb24", "decoded/%03d.png"}, dir.path());
  ASSERT_TRUE(succeeded(decode)) << decode.err;
  const std::vector<std::string> frames = directoryEntries(at("decoded"));
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kScriptFrames));
  expectInkAgrees(png("decoded/" + frames.back()), png("f-004.png"), c.file);
}

INSTANTIATE_TEST_SUITE_P(Containers, Videos,
                         testing::Values(VideoCase{"v.mp4", {"--fps", "25"}, "h264", "25/1"},
                                         VideoCase{"v.webm", {}, "vp9", "10/1"},
                                         VideoCase{"v.gif", {"--fps", "20"}, "gif", "20/1"}),
                         [](const testing::TestParamInfo<VideoCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(name.find('.') + 1);
                         });

// Frames held for B-frames were most of an MP4 run's memory: each frame
// of the video is an I- or a P-frame.
TEST_F(RenderPictures, AnMp4HasNoBFrames) {
  render(withScript({"--video", "v.mp4"}));
  const ProgramRun probe = tool({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                 "-show_entries", "frame=pict_type", "-of", "csv=p=0", "v.mp4"},
                                dir.path());
  ASSERT_TRUE(succeeded(probe)) << probe.err;
  std::string types;
  for (const char c : probe.out) {
    if (c == 'I' || c == 'P' || c == 'B') types += c;
  }
  EXPECT_EQ(types.size(), static_cast<std::size_t>(kScriptFrames)) << probe.out;
  EXPECT_EQ(types.find('B'), std::string::npos) << types;
}

// The pixels of every GIF frame are the PNG's: its palette holds the
// viewer's colours exactly. It loops for ever.
TEST_F(RenderPictures, AGifShowsTheViewersColoursExactlyAndLoops) {
  render(withScript({"--video", "v.gif", "--frames", "--out", "f.png"}));
  ASSERT_EQ(mkdir(at("decoded").c_str(), 0755), 0);
  const ProgramRun decode =
      tool({"ffmpeg", "-v", "error", "-i", "v.gif", "-pix_fmt", "rgb24", "decoded/f-%03d.png"},
           dir.path());
  ASSERT_TRUE(succeeded(decode)) << decode.err;
  const std::vector<std::string> frames = directoryEntries(at("decoded"));
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kScriptFrames));
  for (int i = 0; i < kScriptFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f-%03d.png", i);
    // ffmpeg counts from 1.
    EXPECT_EQ(png("decoded/" + frames[i]).rgb, png(name).rgb) << name;
  }
  // The loop extension with a count of 0: for ever.
  const std::string gif = readFile(at("v.gif"));
  EXPECT_NE(gif.find(std::string("NETSCAPE2.0\x03\x01\x00\x00", 15)), std::string::npos);
}

// The index comes before the frames (+faststart), so that a page plays the
// video while it loads; +faststart reads the file back by its name. A path
// that FFmpeg would take for a protocol ("pipe:1" is standard output) is a
// file's path like any other.
TEST_F(RenderPictures, AnMp4HasItsIndexFirstWhateverItsPath) {
  ASSERT_EQ(mkdir(at("pipe:1").c_str(), 0755), 0);
  const std::string report = render({"--video", "v.mp4"}).out;
  EXPECT_EQ(render({"--video", "pipe:1/v.mp4"}).out, report);
  for (const char* path : {"v.mp4", "pipe:1/v.mp4"}) {
    const std::string mp4 = readFile(at(path));
    const std::size_t index = mp4.find("moov");
    ASSERT_NE(index, std::string::npos) << path;
    EXPECT_LT(index, mp4.find("mdat")) << path;
  }
  EXPECT_EQ(directoryEntries(at("pipe:1")), std::vector<std::string>{"v.mp4"});
}

// On a terminal, standard error shows how far the run has come, and the
// line is gone at the end; the report is unchanged.
TEST_F(RenderPictures, AProgressLineShowsOnATerminalOnly) {
  RunSettings settings;
  settings.stderrTerminal = true;
  const RenderRun onTerminal =
      runRenderer({"c.txt", "--keys", "rr", "--out", "t.png"}, dir.path(), settings);
  ASSERT_TRUE(onTerminal.ran);
  EXPECT_EQ(onTerminal.exitCode, 0);
  EXPECT_NE(onTerminal.err.find("\rquadrivue-render: frame 3 of 3\033[K"), std::string::npos)
      << onTerminal.err;
  EXPECT_EQ(onTerminal.err.substr(onTerminal.err.size() - 4), "\r\033[K");
  EXPECT_EQ(render({"--keys", "rr", "--out", "p.png"}).out, onTerminal.out);
}

// Each numbered frame is, byte for byte, the single picture of the same
// events with the same options, however its file was made: the frames are
// encoded on threads of their own, the single picture as it is drawn.
TEST_F(RenderPictures, EachFrameIsTheSinglePictureOfItsState) {
  // The script's frames 2 (">>") and 4 (">>r" and the orbit).
  using Prefix = std::pair<int, std::vector<std::string>>;
  const std::vector<Prefix> prefixes = {{2, {"--keys", ">>"}}, {4, kScript}};
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {}, {"--transparent"}, {"--crop"}, {"--labels"}, {"--scale", "2"}}) {
    std::vector<std::string> frames = withScript({"--frames", "--out", "f.png"});
    frames.insert(frames.end(), options.begin(), options.end());
    render(frames);
    const std::string what = options.empty() ? "no option" : options[0];
    for (const auto& [frame, events] : prefixes) {
      std::vector<std::string> single = events;
      single.insert(single.end(), {"--out", "one.png"});
      single.insert(single.end(), options.begin(), options.end());
      render(single);
      const std::string name = "f-00" + std::to_string(frame) + ".png";
      EXPECT_EQ(readFile(at(name)), readFile(at("one.png"))) << name << ", " << what;
    }
  }
}

// One command, run twice a second or more apart, writes every format byte
// for byte the same: no clock, no random identifier. A drawing's date is
// SOURCE_DATE_EPOCH's when it is set, and absent otherwise.
TEST_F(RenderPictures, EveryFormatIsTheSameBytesOnEveryRun) {
  unsetenv("SOURCE_DATE_EPOCH");
  const std::vector<std::vector<std::string>> runs = {
      {"--out", "a.png", "--svg", "a.svg", "--pdf", "a.pdf", "--eps", "a.eps", "--video", "a.webm",
       "--mesh", "a.glb"},
      {"--video", "a.mp4", "--mesh", "a.obj"},
      {"--video", "a.gif", "--mesh", "a.stl"},
  };
  for (const char* copy : {"one", "two"}) {
    ASSERT_EQ(mkdir(at(copy).c_str(), 0755), 0);
    for (const std::vector<std::string>& args : runs) {
      std::vector<std::string> named = withScript({});
      for (const std::string& word : args) {
        named.push_back(word.find('.') == std::string::npos ? word
                                                            : std::string(copy) + "/" + word);
      }
      render(named);
    }
    sleep(1);
  }
  const std::vector<std::string> files = directoryEntries(at("one"));
  EXPECT_EQ(files.size(), 11u);
  EXPECT_EQ(directoryEntries(at("two")), files);
  for (const std::string& name : files) {
    EXPECT_EQ(readFile(at("one/" + name)), readFile(at("two/" + name))) << name;
  }
  const ProgramRun undated = tool({"pdfinfo", "-isodates", "one/a.pdf"}, dir.path());
  EXPECT_EQ(undated.out.find("CreationDate"), std::string::npos) << undated.out;
  EXPECT_EQ(readFile(at("one/a.eps")).find("%%CreationDate"), std::string::npos);

  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  render({"--pdf", "d.pdf", "--eps", "d.eps"});
  unsetenv("SOURCE_DATE_EPOCH");
  const ProgramRun dated = tool({"pdfinfo", "-isodates", "d.pdf"}, dir.path());
  EXPECT_NE(dated.out.find("CreationDate:    2023-11-14T22:13:20Z\n"), std::string::npos)
      << dated.out;
  EXPECT_NE(readFile(at("d.eps")).find("\n%%CreationDate: Tue Nov 14 22:13:20 2023\n"),
            std::string::npos);
}

// Where the drawings' colours differ from the PNG's at 4x, as crossings of
// lines at different depths show it: of the PNG's ink pixels whose eight
// neighbours are of their colour (so that neither picture's edges count),
// those that the drawing, rasterised at 4 x 72 dots an inch, shows in
// another of the PNG's colours (within 30 of it; its blends of two count
// as neither).
struct Disagreement {
  long ink = 0;
  long other = 0;
};

Disagreement colourDisagreement(const RgbImage& shown, const RgbImage& drawn) {
  std::vector<std::array<int, 3>> colours;
  std::vector<int> kind(static_cast<std::size_t>(shown.width) * shown.height);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const RgbImage::Pixel p = shown.at(x, y);
      const std::array<int, 3> c{p.r, p.g, p.b};
      auto found = std::find(colours.begin(), colours.end(), c);
      if (found == colours.end()) found = colours.insert(colours.end(), c);
      kind[static_cast<std::size_t>(y) * shown.width + x] =
          static_cast<int>(found - colours.begin());
    }
  }
  const auto white = static_cast<int>(
      std::find(colours.begin(), colours.end(), std::array<int, 3>{255, 255, 255}) -
      colours.begin());
  Disagreement d;
  for (int y = 1; y + 1 < shown.height; ++y) {
    for (int x = 1; x + 1 < shown.width; ++x) {
      const int k = kind[static_cast<std::size_t>(y) * shown.width + x];
      bool inner = k != white;
      for (int dy = -1; dy <= 1 && inner; ++dy) {
        for (int dx = -1; dx <= 1 && inner; ++dx) {
          inner = kind[static_cast<std::size_t>(y + dy) * shown.width + x + dx] == k;
        }
      }
      if (!inner) continue;
      ++d.ink;
      const RgbImage::Pixel p = drawn.at(x, y);
      for (std::size_t c = 0; c < colours.size(); ++c) {
        const int dr = p.r - colours[c][0];
        const int dg = p.g - colours[c][1];
        const int db = p.b - colours[c][2];
        if (dr * dr + dg * dg + db * db > 30 * 30) continue;
        d.other += static_cast<int>(c) != k && static_cast<int>(c) != white ? 1 : 0;
        break;
      }
    }
  }
  return d;
}

// At crossings the drawings show what the PNG's depth test keeps: the SVG
// cuts a lower layer's line out of a higher one's where it lies in front
// (before, 1,709 and 2,506 pixels of the cage lay over the axes in these
// views), and gl2ps's BSP sort orders the PDF's (457 and 1,005 now; 1,819
// and 2,700 unsorted). The bounds are a little over what each gives.
TEST_F(RenderPictures, TheDrawingsFollowThePngsOrderAtCrossings) {
  const struct {
    const char* name;
    std::vector<std::string> events;
    long svg;
    long pdf;
  } views[] = {
      {"start", {}, 100, 600},
      {"orbited and zoomed", {"--orbit", "250,-120", "--zoom", "40"}, 150, 1200},
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view.name);
    std::vector<std::string> args = view.events;
    for (const char* word :
         {"--out", "p.png", "--scale", "4", "--svg", "v.svg", "--pdf", "v.pdf"}) {
      args.emplace_back(word);
    }
    render(args);
    const RgbImage shown = png("p.png");
    ASSERT_TRUE(succeeded(tool(
        {"rsvg-convert", "--dpi-x", "288", "--dpi-y", "288", "-o", "s.png", "v.svg"}, dir.path())));
    ASSERT_TRUE(succeeded(
        tool({"pdftoppm", "-r", "288", "-png", "-singlefile", "v.pdf", "d"}, dir.path())));
    const RgbImage fromSvg = png("s.png");
    const RgbImage fromPdf = png("d.png");
    ASSERT_EQ(fromSvg.width, shown.width);
    ASSERT_EQ(fromPdf.width, shown.width);
    const Disagreement svg = colourDisagreement(shown, fromSvg);
    const Disagreement pdf = colourDisagreement(shown, fromPdf);
    std::fprintf(stderr,
                 "%s: of %ld ink pixels, the SVG shows %ld in another colour, the PDF %ld\n",
                 view.name, svg.ink, svg.other, pdf.other);
    EXPECT_GT(svg.ink, 100000);
    EXPECT_LE(svg.other, view.svg);
    EXPECT_LE(pdf.other, view.pdf);
  }
}

// The PNG's chunks, type and data, in order.
std::vector<std::pair<std::string, std::string>> pngChunks(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> chunks;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t length = (std::size_t{byte(at)} << 24) | (std::size_t{byte(at + 1)} << 16) |
                               (std::size_t{byte(at + 2)} << 8) | byte(at + 3);
    chunks.emplace_back(bytes.substr(at + 4, 4), bytes.substr(at + 8, length));
    at += 12 + length;
  }
  return chunks;
}

// The PNG's text chunks, keyword and text.
std::vector<std::string> pngTexts(const std::string& bytes) {
  std::vector<std::string> texts;
  for (const auto& [type, data] : pngChunks(bytes)) {
    if (type == "tEXt") texts.push_back(data);
  }
  return texts;
}

// With --provenance each format names the collection, the events and the
// step in its own place; without it none does: the EPS in a comment of its
// header, the STL in its 80 bytes of header, the OBJ in its first comment
// line, the GIF in its comment extension (as ImageMagick reads it).
TEST_F(RenderPictures, EachFormatNamesWhatMadeItWhenAsked) {
  const std::string made = "collection c.txt; events --keys '>>r' --orbit 30,0";
  const std::string step = "; step 2";
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    std::vector<std::string> args = withScript({"--out", "a.png", "--svg", "a.svg", "--pdf",
                                                "a.pdf", "--mesh", "a.glb", "--video", "a.webm"});
    if (asked) args.emplace_back("--provenance");
    render(args);
    const std::vector<std::string> texts = pngTexts(readFile(at("a.png")));
    EXPECT_EQ(texts,
              asked ? std::vector<std::string>{"Description" + std::string(1, '\0') + made + step}
                    : std::vector<std::string>{});
    const ProgramRun metadata =
        tool({"xmllint", "--xpath", "string(/*[local-name()='svg']/*[local-name()='metadata'])",
              "a.svg"},
             dir.path());
    EXPECT_EQ(metadata.out, asked ? made + step + "\n" : "\n") << metadata.err;
    const ProgramRun info = tool({"pdfinfo", "a.pdf"}, dir.path());
    EXPECT_EQ(info.out.find("Subject:         " + made + step + "\n") != std::string::npos, asked)
        << info.out;
    const std::string glb = readFile(at("a.glb"));
    const std::string extras = R"("asset":{"extras":{"collection":"c.txt","events":)"
                               R"("--keys '>>r' --orbit 30,0","step":"2"},)";
    EXPECT_EQ(glb.find(extras) != std::string::npos, asked);
    const ProgramRun title = tool({"ffprobe", "-v", "error", "-show_entries", "format_tags=title",
                                   "-of", "default=nw=1:nk=1", "a.webm"},
                                  dir.path());
    EXPECT_EQ(title.out, asked ? made + "\n" : "") << title.err;

    std::vector<std::string> more =
        withScript({"--eps", "a.eps", "--mesh", "a.stl", "--video", "a.gif"});
    if (asked) more.emplace_back("--provenance");
    render(more);
    const std::string eps = readFile(at("a.eps"));
    const std::string comment = "\n%%QuadrivueProvenance: " + made + step + "\n%%EndComments\n";
    EXPECT_EQ(eps.find(comment) != std::string::npos, asked) << eps.substr(0, 400);
    const std::string header = readFile(at("a.stl")).substr(0, 80);
    EXPECT_EQ(header, asked ? made + step + std::string(80 - made.size() - step.size(), '\0')
                            : std::string("AssimpScene") + std::string(69, '\0'));
    const ProgramRun gif = tool({"identify", "-format", "%c", "a.gif[0]"}, dir.path());
    EXPECT_EQ(gif.out, asked ? made : "") << gif.err;

    more = withScript({"--mesh", "a.obj"});
    if (asked) more.emplace_back("--provenance");
    render(more);
    const std::string obj = readFile(at("a.obj"));
    EXPECT_EQ(obj.rfind("# " + made + step + "\n# File produced by", 0) == 0, asked)
        << obj.substr(0, 200);
    EXPECT_EQ(obj.rfind("# File produced by", 0) == 0, !asked);
  }
}

// The stroke widths of an SVG in order, and the SVG with each one blank.
std::vector<std::string> strokeWidths(std::string& svg) {
  std::vector<std::string> widths;
  const std::string key = "stroke-width=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at)) {
    at += key.size();
    const std::size_t end = svg.find('"', at);
    widths.push_back(svg.substr(at, end - at));
    svg.erase(at, end - at);
  }
  return widths;
}

std::size_t inkPixels(const RgbImage& image) {
  std::size_t ink = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const RgbImage::Pixel p = image.at(x, y);
      ink += p.r != 255 || p.g != 255 || p.b != 255 ? 1 : 0;
    }
  }
  return ink;
}

// --transparent takes the background away and nothing else: the SVG and
// the EPS lose their white page and are otherwise the same bytes, the PDF
// draws the same on white paper, the PNG has the same pixels with its one
// white entry transparent. --line-width 2 doubles every width, in the
// drawings exactly and in the PNG as more ink.
TEST_F(RenderPictures, TransparencyAndLineWidthChangeOnlyWhatTheySay) {
  const std::vector<std::string> outputs = {"--out", "a.png", "--svg", "a.svg",
                                            "--eps", "a.eps", "--pdf", "a.pdf"};
  render(outputs);
  for (const char* name : {"a.png", "a.svg", "a.eps", "a.pdf"}) {
    ASSERT_EQ(rename(at(name).c_str(), at(std::string("plain-") + name).c_str()), 0);
  }
  std::vector<std::string> clear = outputs;
  clear.emplace_back("--transparent");
  render(clear);

  std::string svg = readFile(at("plain-a.svg"));
  const std::string page = "<rect width=\"800\" height=\"600\" fill=\"#fff\"/>\n";
  ASSERT_NE(svg.find(page), std::string::npos);
  EXPECT_EQ(readFile(at("a.svg")), svg.erase(svg.find(page), page.size()));
  std::string eps = readFile(at("plain-a.eps"));
  const std::string background =
      "1 1 1 C\nnewpath 0 0 moveto 800 0 lineto 800 600 lineto 0 600 lineto\nclosepath fill\n";
  ASSERT_NE(eps.find(background), std::string::npos);
  EXPECT_EQ(readFile(at("a.eps")), eps.erase(eps.find(background), background.size()));
  EXPECT_NE(readFile(at("a.pdf")), readFile(at("plain-a.pdf")));
  // On white paper, the same ink but for the edges' smoothing.
  const RgbImage clearPdf = pdfPicture("a.pdf");
  const RgbImage plainPdf = pdfPicture("plain-a.pdf");
  EXPECT_GE(inkFoundIn(clearPdf, plainPdf), 0.999);
  EXPECT_GE(inkFoundIn(plainPdf, clearPdf), 0.999);

  std::string palette;
  std::string alphas;
  std::vector<std::pair<std::string, std::string>> rest;
  for (const auto& chunk : pngChunks(readFile(at("a.png")))) {
    if (chunk.first == "PLTE") palette = chunk.second;
    if (chunk.first == "tRNS") {
      alphas = chunk.second;
    } else {
      rest.push_back(chunk);
    }
  }
  EXPECT_EQ(rest, pngChunks(readFile(at("plain-a.png"))));
  const std::size_t white = palette.find("\xff\xff\xff") / 3;
  ASSERT_LT(white * 3, palette.size());
  EXPECT_EQ(alphas, std::string(white, '\xff') + std::string(1, '\0'));

  std::vector<std::string> wide = outputs;
  for (const char* word : {"--line-width", "2"}) wide.emplace_back(word);
  render(wide);
  std::string plainSvg = readFile(at("plain-a.svg"));
  std::string wideSvg = readFile(at("a.svg"));
  const std::vector<std::string> plainWidths = strokeWidths(plainSvg);
  std::vector<std::string> doubled;
  for (const std::string& w : plainWidths) doubled.push_back(std::to_string(2 * std::stoi(w)));
  EXPECT_EQ(strokeWidths(wideSvg), doubled);
  EXPECT_EQ(wideSvg, plainSvg);
  const auto widthsOf = [](const std::string& text) {
    std::set<std::string> widths;
    for (const std::string& line : linesOf(text)) {
      if (line.size() > 2 && line.compare(line.size() - 2, 2, " W") == 0) widths.insert(line);
    }
    return widths;
  };
  EXPECT_EQ(widthsOf(readFile(at("plain-a.eps"))), (std::set<std::string>{"1 W", "3 W"}));
  EXPECT_EQ(widthsOf(readFile(at("a.eps"))), (std::set<std::string>{"2 W", "6 W"}));
  const std::size_t plainInk = inkPixels(png("plain-a.png"));
  EXPECT_GT(inkPixels(png("a.png")), plainInk * 3 / 2) << plainInk;
}

// --labels names the axes at their arrowheads: as text in the SVG, the PDF
// and the EPS, each drawing's the same places, and drawn into the PNG there
// and nowhere else.
TEST_F(RenderPictures, LabelsNameTheAxesAtTheirArrowheads) {
  render({"--out", "plain.png"});
  render({"--labels", "--out", "a.png", "--svg", "a.svg", "--pdf", "a.pdf", "--eps", "a.eps"});
  const std::string svg = readFile(at("a.svg"));
  struct Place {
    std::string text;
    double x, y;
  };
  std::vector<Place> places;
  const std::string key = "<text x=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    Place place;
    place.x = std::stod(svg.substr(at + key.size()));
    place.y = std::stod(svg.substr(svg.find("y=\"", at) + 3));
    const std::size_t open = svg.find('>', at) + 1;
    place.text = svg.substr(open, svg.find('<', open) - open);
    places.push_back(place);
  }
  ASSERT_EQ(places.size(), 4u) << svg;
  std::set<std::string> names;
  for (const Place& p : places) names.insert(p.text);
  EXPECT_EQ(names, (std::set<std::string>{"x", "y", "z", "q"}));

  const std::string eps = readFile(at("a.eps"));
  // gl2ps writes more digits than the SVG's tenths: each line's start.
  for (const Place& p : places) {
    const std::string start = "\n(" + p.text + ") " + std::to_string(static_cast<int>(p.x));
    const std::size_t found = eps.find(start);
    ASSERT_NE(found, std::string::npos) << start;
    EXPECT_NE(std::string(". ").find(eps[found + start.size()]), std::string::npos) << start;
  }
  const ProgramRun words = tool({"pdftotext", "a.pdf", "-"}, dir.path());
  std::set<std::string> pdfWords;
  for (const std::string& line : linesOf(words.out)) {
    if (!line.empty() && line != "\f") pdfWords.insert(line);
  }
  EXPECT_EQ(pdfWords, names) << words.out;

  const RgbImage plain = png("plain.png");
  const RgbImage labelled = png("a.png");
  std::vector<int> near(places.size(), 0);
  long elsewhere = 0;
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const RgbImage::Pixel a = plain.at(x, y);
      const RgbImage::Pixel b = labelled.at(x, y);
      if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
      bool found = false;
      for (std::size_t i = 0; i < places.size(); ++i) {
        if (x >= places[i].x - 2 && x <= places[i].x + 14 && y >= places[i].y - 16 &&
            y <= places[i].y + 4) {
          ++near[i];
          found = true;
        }
      }
      elsewhere += found ? 0 : 1;
    }
  }
  EXPECT_EQ(elsewhere, 0);
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_GT(near[i], 10) << places[i].text;
}

struct Bounds {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

Bounds inkBounds(const RgbImage& image) {
  Bounds b;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const RgbImage::Pixel p = image.at(x, y);
      if (p.r == 255 && p.g == 255 && p.b == 255) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

// --crop cuts every page tight to its ink with a margin of 8: the PNG is
// the plain PNG's pixels around their ink, exactly; the SVG's viewBox, the
// PDF's page and the EPS's bounding box are one box, and each drawing's ink
// comes within the margin (and a few pixels of smoothing) of every side.
TEST_F(RenderPictures, CropCutsEveryPageToItsInk) {
  render({"--labels", "--out", "plain.png"});
  render({"--labels", "--crop", "--out", "a.png", "--svg", "a.svg", "--pdf", "a.pdf", "--eps",
          "a.eps"});
  const RgbImage plain = png("plain.png");
  const RgbImage cut = png("a.png");
  const Bounds ink = inkBounds(plain);
  const int left = std::max(0, ink.left - 8);
  const int top = std::max(0, ink.top - 8);
  ASSERT_EQ(cut.width, std::min(plain.width, ink.right + 1 + 8) - left);
  ASSERT_EQ(cut.height, std::min(plain.height, ink.bottom + 1 + 8) - top);
  bool same = true;
  for (int y = 0; y < cut.height && same; ++y) {
    for (int x = 0; x < cut.width && same; ++x) {
      const RgbImage::Pixel a = cut.at(x, y);
      const RgbImage::Pixel b = plain.at(left + x, top + y);
      same = a.r == b.r && a.g == b.g && a.b == b.b;
    }
  }
  EXPECT_TRUE(same);

  const std::string svg = readFile(at("a.svg"));
  int l = 0, t = 0, w = 0, h = 0;
  const std::size_t view = svg.find("viewBox=\"");
  ASSERT_NE(view, std::string::npos);
  ASSERT_EQ(std::sscanf(svg.c_str() + view, "viewBox=\"%d %d %d %d\"", &l, &t, &w, &h), 4);
  // In points, as the PDF's page is.
  EXPECT_NE(
      svg.find("width=\"" + std::to_string(w) + "pt\" height=\"" + std::to_string(h) + "pt\""),
      std::string::npos);
  const ProgramRun info = tool({"pdfinfo", "a.pdf"}, dir.path());
  EXPECT_NE(
      info.out.find("Page size:       " + std::to_string(w) + " x " + std::to_string(h) + " pts\n"),
      std::string::npos)
      << info.out;
  EXPECT_NE(readFile(at("a.eps"))
                .find("\n%%BoundingBox: " + std::to_string(l) + " " + std::to_string(600 - t - h) +
                      " " + std::to_string(l + w) + " " + std::to_string(600 - t) + "\n"),
            std::string::npos);
  // rsvg-convert at 72 dots an inch: a point a pixel, as pdftoppm -r 72.
  const ProgramRun drawnSvg = tool(
      {"rsvg-convert", "--dpi-x", "72", "--dpi-y", "72", "-o", "a72.png", "a.svg"}, dir.path());
  EXPECT_TRUE(succeeded(drawnSvg)) << drawnSvg.err;
  for (const RgbImage& drawn : {png("a72.png"), pdfPicture("a.pdf")}) {
    ASSERT_EQ(drawn.width, w);
    ASSERT_EQ(drawn.height, h);
    const Bounds b = inkBounds(drawn);
    EXPECT_LE(b.left, 12);
    EXPECT_LE(b.top, 12);
    EXPECT_GE(b.right, w - 1 - 12);
    EXPECT_GE(b.bottom, h - 1 - 12);
    EXPECT_GE(b.left, 2);
    EXPECT_GE(b.top, 2);
  }
}

}  // namespace
