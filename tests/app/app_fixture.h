// What the application tests share: the console captured line by line, each
// line tagged with the number of GL calls made before it was flushed, and a
// fixture that puts the real globals into their start-up state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/startup.h"
#include "app/viewer_globals.h"
#include "gl_recorder.h"
#include "x_session.h"

// The console as a FILE whose every flushed line is kept with the GL call
// count at that moment, so a test can see where the lines fall among the
// calls.
class ConsoleCapture {
 public:
  struct Line {
    std::size_t glCallsBefore;
    std::string text;
  };

  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::string text() const { return text_; }
  const std::vector<Line>& lines() const { return lines_; }
  int count(const std::string& line) const;
  void clear();

 private:
  static ssize_t write(void* self, const char* data, std::size_t size);

  std::FILE* file_ = nullptr;
  std::string text_;
  std::string pending_;
  std::vector<Line> lines_;
};

// The whole console report of a frame in the start state.
inline constexpr const char* kStartFrameReport =
    "           Start Draw           \n"
    "Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)\n"
    "Q 3D Projection (x,y,z) (-6 , 0 , 0)\n"
    "Eye (x,y,z)  -1.6    5     2\n"
    "GLOBAL STEP 0\n"
    "Gipermeridian #1 of 15\n"
    "-----------End Draw-----------\n"
    "==============================\n";

// The recording, one entry per call: the frame's own calls with their
// arguments, the drawing helpers' calls by name, each run of glVertex3d as
// one "glVertex3d xN" entry, and every console line in its place as "> text".
std::vector<std::string> transcript(const ConsoleCapture& console);

// Runs the test in `dir` (start-up reads the collection file from the
// working directory) and goes back afterwards.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& dir);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::string previous_;
};

// The globals as start-up leaves them, with no collection file in the
// working directory (so the collection is empty), the recording and the
// console cleared.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::size_t swapCount() const;

  TempDir dir_{"quadrivue-app"};
  ScopedWorkingDirectory inDir_{dir_.path()};
  ConsoleCapture console_;
};

// The start eye's x, the float nearest to -1.6.
inline constexpr float kStartEyeX = -1.6f;
