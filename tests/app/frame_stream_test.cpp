// The viewer's whole GL, GLU and GLUT call stream, call for call and
// argument for argument, with the console lines in their places, against
// streams recorded from the program as it was: the first frame of every
// shipped example and a few key and drag scripts.
//
// QUADRIVUE_WRITE_STREAMS=1 writes the streams as the fixtures instead of
// comparing them; only a change that means to alter what is drawn does that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/viewer_globals.h"
#include "app_fixture.h"
#include "gl_recorder.h"
#include "sample_collections.h"
#include "x_session.h"

namespace {

// Whole numbers in decimal, everything else as a hex float: both exact, and
// -0 keeps its sign.
std::string number(double value) {
  char text[48];
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 0x1p53) {
    std::snprintf(text, sizeof text, "%s%.0f", std::signbit(value) ? "-" : "", std::fabs(value));
  } else {
    std::snprintf(text, sizeof text, "%a", value);
  }
  return text;
}

std::string callLine(const GlCall& call) {
  std::string line = glFunctionName(call.function);
  for (int i = 0; i < call.argCount; ++i) {
    line += ' ';
    line += number(call.args[i]);
  }
  return line;
}

// The recording with each console line, "> text", before the first call
// made after it was flushed.
std::vector<std::string> recordedStream(const ConsoleCapture& console) {
  std::vector<std::string> stream;
  const auto& lines = console.lines();
  std::size_t next = 0;
  for (std::size_t i = 0; i <= gl_recorder::size(); ++i) {
    while (next < lines.size() && lines[next].glCallsBefore <= i) {
      stream.push_back("> " + lines[next++].text);
    }
    if (i < gl_recorder::size()) stream.push_back(callLine(gl_recorder::call(i)));
  }
  return stream;
}

// One user action, given to the callback the program registered.
struct Step {
  enum Kind { kKey, kPress, kMotion } kind;
  unsigned char key = 0;
  int button = 0;
  int x = 0;
  int y = 0;
};

Step key(unsigned char k) { return {Step::kKey, k, 0, 0, 0}; }
Step press(int button, int x, int y) { return {Step::kPress, 0, button, x, y}; }
Step motion(int x, int y) { return {Step::kMotion, 0, 0, x, y}; }

std::vector<Step> keys(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back(key(static_cast<unsigned char>(c)));
  return steps;
}

std::vector<Step> joined(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct StreamCase {
  const char* name;
  // A shipped example's file name, or empty with `collectionText` given.
  const char* example;
  const char* collectionText;
  std::vector<Step> steps;
};

constexpr int kLeft = 0;
constexpr int kMiddle = 1;
constexpr int kRight = 2;

// A projection vector whose q is so small that every vertex with q off 0
// projects beyond float: strips break around them and the overlay's ball is
// not drawn.
constexpr const char* kOverflowingProjection = "100 0 0 1e-38 0\n";
// q = 0: nothing of the meridian or the overlay can be drawn.
constexpr const char* kFlatProjection = "2 0 0 0 0\n";

// The longest collection a file holds, as its file says it; the key floor
// in bench/ replays this case's frames.
const char* rot90Text() {
  static const std::string text = [] {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    writeRot90CollectionFile(out);
    std::fclose(out);
    std::string written(buffer, size);
    std::free(buffer);
    return written;
  }();
  return text.c_str();
}

std::vector<StreamCase> streamCases() {
  return {
      {"first_frame_tovTrans1A", "tovTrans1A.txt", nullptr, {}},
      {"first_frame_rotation_xq", "rotation_xq.txt", nullptr, {}},
      {"first_frame_rotation_zq", "rotation_zq.txt", nullptr, {}},
      {"first_frame_stepped_rotation", "stepped_rotation.txt", nullptr, {}},
      {"first_frame_stepped_scale", "stepped_scale.txt", nullptr, {}},
      {"first_frame_overflowing_projection", "", kOverflowingProjection, keys("b")},
      {"first_frame_flat_projection", "", kFlatProjection, keys("b")},
      // The switches with the meridian hidden, then all back on; an unknown
      // key still draws.
      {"toggles", "tovTrans1A.txt", nullptr, keys("vxbcCXBV?")},
      // The meridian index through 0 to -1 and back.
      {"meridian_keys", "tovTrans1A.txt", nullptr, keys("llo")},
      // Two projection keys with the meridian, the others without; then q
      // walked down to about 0 and shown there and past it.
      {"projection_keys", "tovTrans1A.txt", nullptr,
       joined(keys("qrvwaesdf"), keys("fffffffffVf"))},
      {"step_keys", "tovTrans1A.txt", nullptr, keys("><,")},
      // Global step 3, then q up and down: what scripts/responsiveness.sh
      // presses.
      {"rot90_keys", "", rot90Text(), keys("...rf")},
      // Down to factor 0 (the figure collapses) and below (mirrored).
      {"step_keys_scale", "stepped_scale.txt", nullptr, keys("<<")},
      // Orbit, pan (two steps, then less than one) and zoom, each drag begun
      // by a press that draws nothing; the meridian, which no drag moves, is
      // hidden after the first and shown at the end.
      {"drags", "stepped_rotation.txt", nullptr,
       joined({press(kLeft, 400, 300), motion(410, 305), key('v'), motion(380, 330),
               press(kMiddle, 200, 200), motion(225, 180), motion(228, 184),
               press(kRight, 300, 300), motion(300, 290), motion(300, 340)},
              keys("v"))},
      // Zooming in until the near limit stops it, with the grid and the rays
      // shown and the meridian hidden.
      {"zoom_to_limit", "tovTrans1A.txt", nullptr,
       joined(keys("vxb"), {press(kRight, 0, 0), motion(0, -60), motion(0, -120), motion(0, -180),
                            motion(0, -240), motion(0, -300)})},
  };
}

// The case's name in place of its bytes when a case fails.
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

std::string streamFile(const StreamCase& c) {
  return std::string(QUADRIVUE_STREAMS_DIR) + "/" + c.name + ".txt";
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& line : lines) out << line << '\n';
  return static_cast<bool>(out);
}

void perform(const Step& step) {
  const GlutRegistrations& glut = gl_recorder::registrations();
  switch (step.kind) {
    case Step::kKey:
      glut.keyboard(step.key, 0, 0);
      break;
    case Step::kPress:
      glut.mouse(step.button, 0, step.x, step.y);
      break;
    case Step::kMotion:
      glut.motion(step.x, step.y);
      break;
  }
}

class FrameStreamTest : public ::testing::TestWithParam<StreamCase> {};

// Start-up as the program does it, the toolkit's first display, then the
// script through the registered callbacks.
std::vector<std::string> run(const StreamCase& c) {
  TempDir dir("quadrivue-stream");
  const bool shipped = c.example[0] != '\0';
  if (!shipped) {
    EXPECT_TRUE(dir.write(kCollectionFileName, c.collectionText));
  }
  ScopedWorkingDirectory inDir(shipped ? std::string(QUADRIVUE_EXAMPLES) : dir.path());
  viewState = ViewState{};
  camera = OrbitCamera{};
  affineCollection.clear();
  gl_recorder::clear();
  ConsoleCapture console;
  int argc = 1;
  char name[] = "quadrivue";
  char* argv[] = {name, nullptr};
  startViewer(&argc, argv, shipped ? c.example : kCollectionFileName);
  gl_recorder::registrations().display();
  for (const Step& step : c.steps) perform(step);
  EXPECT_EQ(gl_recorder::dropped(), 0u);
  return recordedStream(console);
}

TEST_P(FrameStreamTest, CallsAndConsoleMatchTheRecording) {
  const StreamCase& c = GetParam();
  const std::vector<std::string> actual = run(c);
  const char* write = std::getenv("QUADRIVUE_WRITE_STREAMS");
  if (write != nullptr && std::string(write) == "1") {
    ASSERT_TRUE(writeLines(streamFile(c), actual)) << streamFile(c);
    return;
  }
  const std::vector<std::string> expected = readLines(streamFile(c));
  ASSERT_FALSE(expected.empty()) << "no recording at " << streamFile(c);
  const std::size_t common = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (actual[i] != expected[i]) {
      FAIL() << streamFile(c) << ":" << i + 1 << ": first difference\n  recorded:  " << expected[i]
             << "\n  now:       " << actual[i]
             << (i > 0 ? "\n  before it: " + expected[i - 1] : std::string());
    }
  }
  EXPECT_EQ(actual.size(), expected.size())
      << streamFile(c) << ": "
      << (actual.size() > expected.size() ? "now goes on with " + actual[common]
                                          : "recording goes on with " + expected[common]);
}

INSTANTIATE_TEST_SUITE_P(Recorded, FrameStreamTest, ::testing::ValuesIn(streamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
