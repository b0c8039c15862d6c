// XSession: a private X server for end-to-end tests, one program run inside
// it, and the real input and screenshots that drive and check it.
//
// Typical use:
//
//   XSession session;
//   ASSERT_TRUE(session.startServer()) << session.lastError();
//   ASSERT_TRUE(session.launch(binary, {}, dir.path(), dir.path() + "/stdout.txt"))
//       << session.lastError();
//   ASSERT_TRUE(session.waitForLine("=====", 1)) << session.lastError();
//   ASSERT_TRUE(session.findWindow("Title. with dots")) << session.lastError();
//   ASSERT_TRUE(session.focusWindow()) << session.lastError();
//   ASSERT_TRUE(session.keys({"r", "greater"})) << session.lastError();
//   ASSERT_TRUE(session.waitForLine("=====", 3)) << session.lastError();
//   ASSERT_TRUE(session.screenshot(dir.path() + "/shot.png")) << session.lastError();
//
// The server is Xvfb on a display it picks itself (-displayfd, depth 24, no
// TCP, no reset), so sessions run in parallel without lock-file races. The
// program gets DISPLAY and GALLIUM_DRIVER=llvmpipe (reproducible pixels), its
// standard output goes to the given file and its standard error to that name
// plus ".stderr". Keys and mouse drags are real XTEST events sent with
// xdotool; a screenshot is the window's client area (xwd piped into
// ImageMagick's /usr/bin/convert). The destructor (or stop) ends the program
// and then the server by process id: TERM, a short wait, KILL. Children also
// die with the test process if it is killed first.
//
// Every operation returns false on failure and leaves a one-line reason in
// lastError(); a missing tool is reported with the Debian package that
// provides it, so the test fails with that line instead of skipping.
// Waits poll every few milliseconds up to a timeout in seconds.
#pragma once

#include <algorithm>

#include <sys/types.h>

#include <string>
#include <vector>

// Bits naming the standard streams a program is started without.
enum StandardStream : int {
  kStandardInput = 1,
  kStandardOutput = 2,
  kStandardError = 4,
};

class XSession {
 public:
  struct Point {
    int x;
    int y;
  };

  XSession() = default;
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Every missing tool with its Debian package, one per line; empty when all
  // of Xvfb, xdotool, xwd and ImageMagick's convert are there.
  static std::string missingTools();

  // Starts Xvfb (screen 1280x1024x24) and waits until it accepts clients.
  bool startServer(double timeoutSeconds = 10.0);

  // Runs `program` with `args` in `workDir`, standard output to stdoutPath,
  // the StandardStream bits of closedStreams closed instead. Its leak check
  // is off in a sanitizer build (see runToEnd).
  bool launch(const std::string& program, const std::vector<std::string>& args,
              const std::string& workDir, const std::string& stdoutPath, int closedStreams = 0);

  // Waits until `line` (the whole line, without its newline) has appeared
  // `occurrence` times in the program's standard output. Fails early when
  // the program has ended.
  bool waitForLine(const std::string& line, int occurrence, double timeoutSeconds = 20.0);
  int countLine(const std::string& line) const;
  std::string output() const;
  std::string errorOutput() const;

  // Finds the program's window by its exact title (regular-expression
  // characters are escaped) and remembers it for the calls below.
  bool findWindow(const std::string& title, double timeoutSeconds = 10.0);
  const std::string& windowId() const { return windowId_; }

  // Gives the window the keyboard focus (there is no window manager).
  bool focusWindow();

  // Presses and releases each X keysym in turn ("r", "R", "greater",
  // "comma", "Escape", ...), one key event each.
  bool keys(const std::vector<std::string>& keysyms);

  // Moves the pointer to path[0] (window coordinates), presses X button
  // `xButton` (1 left, 2 middle, 3 right), moves through path[1..] (one
  // motion event per point) and releases it at the last point.
  bool drag(int xButton, const std::vector<Point>& path);

  // Destroys the window as another client does (xdotool windowclose).
  bool destroyWindow();
  // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
  bool closeWindow();
  // Waits until the program has ended; status is its wait status.
  bool waitForEnd(int& status, double timeoutSeconds = 10.0);

  // The window's client area as a PNG file. A program that reports a frame
  // before its buffer swap may not show that frame yet when the report
  // appears: first send an event it answers with the same picture (for the
  // viewer, a key without an action) and wait for that frame's report.
  bool screenshot(const std::string& pngPath);

  // Ends the program, then the server. Safe to call more than once.
  void stop();
  // Ends only the program; the server stays for another launch.
  void stopProgram();

  bool programRunning();
  int displayNumber() const { return display_; }
  const std::string& lastError() const { return error_; }

 private:
  bool fail(const std::string& reason);
  bool runTool(const std::vector<std::string>& argv, std::string* out,
               double timeoutSeconds = 10.0);

  pid_t serverPid_ = -1;
  pid_t programPid_ = -1;
  int display_ = -1;
  int programStatus_ = 0;
  bool programEnded_ = false;
  std::string stdoutPath_;
  std::string windowId_;
  std::string error_;
};

// A program run to its end with no display of ours, in workDir, with the
// StandardStream bits of closedStreams closed; ended is false when it could
// not be started or was still running after timeoutSeconds (then it is
// killed). The leak check of a sanitizer build is off: the Mesa driver keeps
// a few allocations to the end of the process.
struct ProgramRun {
  bool ended = false;
  int status = 0;  // the wait status
  std::string out;
  std::string err;
};

ProgramRun runToEnd(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workDir, int closedStreams, double timeoutSeconds);

// A fresh private directory under $TMPDIR (or /tmp), removed with its
// contents on destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "quadrivue");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `text` to path()/name; false when it cannot.
  bool write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

// An 8-bit RGB image, rows from the top, as read from a PNG file.
struct RgbImage {
  struct Pixel {
    unsigned char r;
    unsigned char g;
    unsigned char b;
  };

  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // width * height * 3

  Pixel at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }

  // Whether a pixel at (x, y) or beside it, diagonals included, is `wanted`.
  template <typename Predicate>
  bool anyWithinOnePixel(int x, int y, Predicate wanted) const {
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
      for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
        if (wanted(at(nx, ny))) return true;
      }
    }
    return false;
  }
};

bool readPng(const std::string& path, RgbImage& image, std::string* error = nullptr);

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
