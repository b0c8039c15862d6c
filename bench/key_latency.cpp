// How long the viewer takes to answer a key press: from the XTEST key event
// to the last line of the frame's console report, for a run of presses.
//
//   quadrivue_key_latency --write-collection FILE
//       writes the rot90 collection file (90 SteppedRotate records) and exits
//   quadrivue_key_latency [--keys N] [--pause-ms M] < viewer's standard output
//       waits for the viewer's first frame, finds its window on $DISPLAY,
//       steps the global step to 3 (not timed), then presses 'r' and 'f' in
//       turn N times (default 200), each M ms (default 50) after the last
//       frame's report, and prints the median and the 95th percentile.
//       With M = 0 a key follows the last report at once, while the viewer
//       is still rendering that frame.
//
//   quadrivue_key_latency --compare FIFO DISPLAY FIFO DISPLAY [--keys N] [--pause-ms M]
//       the same for two programs at once, each writing its lines to its
//       FIFO and showing its window on its own DISPLAY: the keys go to one
//       and then the other (which goes first alternating), so that a loaded
//       machine slows both alike. Prints, for each, the medians from the key
//       to the report's last line and to the window's next damage (the
//       picture reaching the server), and the first's over the second's.
//
// The viewer's standard output must be a pipe to this program: every line is
// flushed as it is written, so a line's arrival is timed to a few
// microseconds. One key is in flight at a time, so each time belongs to
// exactly one frame. Results go to standard output, failures to stderr.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sample_collections.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitlePrefix = "Quadrivue XYQZ. Meridian-Affine.";
// The last line of every frame's report (the collection echo ends with a
// shorter rule).
constexpr const char* kFrameEnd = "==============================";

// Lines of the viewer's standard output as they arrive.
class LineReader {
 public:
  explicit LineReader(int fd = STDIN_FILENO) : fd_(fd) {}
  int fd() const { return fd_; }

  // The next line, or false when `timeoutSeconds` passed or the pipe closed.
  bool next(std::string& line, double timeoutSeconds) {
    const Clock::time_point deadline =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left < 0) {
        return false;
      }
      pollfd fd{fd_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) <= 0) {
        return false;
      }
      char chunk[4096];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) {
        return false;
      }
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Reads up to the end of the next frame's report; the report's lines are
  // kept in `report`.
  bool frame(std::vector<std::string>& report, double timeoutSeconds) {
    report.clear();
    std::string line;
    while (next(line, timeoutSeconds)) {
      report.push_back(line);
      if (line == kFrameEnd) {
        return true;
      }
    }
    return false;
  }

 private:
  int fd_;
  std::string buffer_;
};

Window findWindow(Display* display, Window parent) {
  Window root;
  Window ancestor;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &ancestor, &children, &count) == 0) {
    return 0;
  }
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (std::strncmp(name, kTitlePrefix, std::strlen(kTitlePrefix)) == 0) {
        found = children[i];
      }
      XFree(name);
    }
    if (found == 0) {
      found = findWindow(display, children[i]);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

void pressKey(Display* display, KeyCode code) {
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

double percentile(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest value with at least p of the values at or
  // below it.
  const std::size_t rank = static_cast<std::size_t>(std::ceil(p * sorted.size()));
  return sorted[rank == 0 ? 0 : rank - 1];
}

int fail(const char* what) {
  std::fprintf(stderr, "quadrivue_key_latency: %s\n", what);
  return 1;
}

int writeCollection(const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) {
    return fail("cannot write the collection file");
  }
  writeRot90CollectionFile(file);
  return std::fclose(file) == 0 ? 0 : fail("cannot write the collection file");
}

// One program under test: its lines, its X server and window, and its times.
struct Target {
  LineReader reader;
  Display* display = nullptr;
  Window window = 0;
  int damageEvent = 0;
  KeyCode stepUp = 0;
  KeyCode qUp = 0;
  KeyCode qDown = 0;
  std::vector<double> toReport;
  std::vector<double> toPicture;
};

void dropEvents(Display* display) {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

const char* openTarget(Target& target, const char* fifo, const char* displayName) {
  const int fd = open(fifo, O_RDONLY);
  if (fd < 0) return "cannot open a program's FIFO";
  target.reader = LineReader(fd);
  std::vector<std::string> report;
  if (!target.reader.frame(report, 30.0)) return "no first frame from a program";
  target.display = XOpenDisplay(displayName);
  if (target.display == nullptr) return "cannot open a program's display";
  int event, error, major, minor;
  if (!XTestQueryExtension(target.display, &event, &error, &major, &minor)) {
    return "the X server has no XTEST";
  }
  if (!XDamageQueryExtension(target.display, &target.damageEvent, &error)) {
    return "the X server has no DAMAGE";
  }
  target.window = findWindow(target.display, DefaultRootWindow(target.display));
  if (target.window == 0) return "no window with the viewer's title";
  XSetInputFocus(target.display, target.window, RevertToParent, CurrentTime);
  XDamageCreate(target.display, target.window, XDamageReportRawRectangles);
  XSync(target.display, False);
  std::string line;
  while (target.reader.next(line, 0.5)) {
  }
  target.stepUp = XKeysymToKeycode(target.display, XK_period);
  target.qUp = XKeysymToKeycode(target.display, XK_r);
  target.qDown = XKeysymToKeycode(target.display, XK_f);
  for (int i = 0; i < 3; ++i) {
    pressKey(target.display, target.stepUp);
    if (!target.reader.frame(report, 10.0)) return "no frame after a global step key";
  }
  usleep(100000);
  dropEvents(target.display);
  return nullptr;
}

// One key, timed to the report's last line and to the first damage after it.
bool timeKey(Target& target, KeyCode code) {
  dropEvents(target.display);
  const Clock::time_point sent = Clock::now();
  pressKey(target.display, code);
  double toReport = -1;
  double toPicture = -1;
  std::string line;
  const Clock::time_point deadline = sent + std::chrono::seconds(10);
  while (toReport < 0 || toPicture < 0) {
    while (toPicture < 0 && XPending(target.display) > 0) {
      XEvent event;
      XNextEvent(target.display, &event);
      if (event.type == target.damageEvent + XDamageNotify) {
        toPicture = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      }
    }
    while (toReport < 0 && target.reader.next(line, 0.0)) {
      if (line == kFrameEnd) {
        toReport = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      }
    }
    if (toReport >= 0 && toPicture >= 0) break;
    if (Clock::now() > deadline) return false;
    pollfd fds[2] = {{target.reader.fd(), POLLIN, 0},
                     {ConnectionNumber(target.display), POLLIN, 0}};
    poll(fds, 2, 10);
  }
  target.toReport.push_back(toReport);
  target.toPicture.push_back(toPicture);
  return true;
}

int compare(char** paths, int keys, int pauseMillis) {
  Target targets[2];
  for (int t = 0; t < 2; ++t) {
    if (const char* problem = openTarget(targets[t], paths[2 * t], paths[2 * t + 1])) {
      return fail(problem);
    }
  }
  for (int i = 0; i < keys; ++i) {
    for (int k = 0; k < 2; ++k) {
      Target& target = targets[(i + k) % 2];
      if (pauseMillis > 0) usleep(static_cast<useconds_t>(pauseMillis) * 1000u);
      if (!timeKey(target, i % 2 == 0 ? target.qUp : target.qDown)) {
        return fail("a key press drew no frame");
      }
    }
  }
  std::printf("key presses: %d to each (r and f in turn, %d ms apart, interleaved)\n", keys,
              pauseMillis);
  const char* names[2] = {"first ", "second"};
  for (int t = 0; t < 2; ++t) {
    std::printf(
        "%s: key to report median %.3f ms (95th %.3f), key to picture median %.3f ms"
        " (95th %.3f)\n",
        names[t], percentile(targets[t].toReport, 0.5), percentile(targets[t].toReport, 0.95),
        percentile(targets[t].toPicture, 0.5), percentile(targets[t].toPicture, 0.95));
  }
  std::printf("first / second: report %.2f, picture %.2f\n",
              percentile(targets[0].toReport, 0.5) / percentile(targets[1].toReport, 0.5),
              percentile(targets[0].toPicture, 0.5) / percentile(targets[1].toPicture, 0.5));
  for (Target& target : targets) XCloseDisplay(target.display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 200;
  int pauseMillis = 50;
  char** compared = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--compare") == 0 && i + 4 < argc) {
      compared = argv + i + 1;
      i += 4;
      continue;
    }
    if (std::strcmp(argv[i], "--write-collection") == 0 && i + 1 < argc) {
      return writeCollection(argv[i + 1]);
    }
    if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
      keys = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--pause-ms") == 0 && i + 1 < argc) {
      pauseMillis = std::atoi(argv[++i]);
    } else {
      return fail("usage: --write-collection FILE | [--keys N] [--pause-ms M] < viewer output");
    }
  }
  if (keys <= 0) {
    return fail("--keys needs a positive count");
  }
  if (compared != nullptr) return compare(compared, keys, pauseMillis);

  LineReader viewer;
  std::vector<std::string> report;
  if (!viewer.frame(report, 30.0)) {
    return fail("no first frame from the viewer");
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return fail("cannot open $DISPLAY");
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    return fail("the X server has no XTEST");
  }
  const Window window = findWindow(display, DefaultRootWindow(display));
  if (window == 0) {
    return fail("no viewer window");
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);

  // An expose after mapping may draw once more; let it pass untimed.
  std::string line;
  while (viewer.next(line, 0.5)) {
  }

  const KeyCode stepUp = XKeysymToKeycode(display, XK_period);
  const KeyCode qUp = XKeysymToKeycode(display, XK_r);
  const KeyCode qDown = XKeysymToKeycode(display, XK_f);
  for (int i = 0; i < 3; ++i) {
    pressKey(display, stepUp);
    if (!viewer.frame(report, 10.0)) {
      return fail("no frame after a global step key");
    }
  }

  std::vector<double> millis;
  millis.reserve(static_cast<std::size_t>(keys));
  for (int i = 0; i < keys; ++i) {
    // The viewer renders and swaps after the report's last line; the pause
    // lets that finish, so the time is the key's own and not the previous
    // frame's rendering as well.
    if (pauseMillis > 0) {
      usleep(static_cast<useconds_t>(pauseMillis) * 1000u);
    }
    const Clock::time_point sent = Clock::now();
    pressKey(display, i % 2 == 0 ? qUp : qDown);
    if (!viewer.frame(report, 10.0)) {
      return fail("a key press drew no frame");
    }
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  // Every press must have drawn exactly one frame: nothing may follow, and
  // the steps taken before the timing must show.
  const bool extra = viewer.next(line, 0.5);
  const bool stepShown = std::find(report.begin(), report.end(), "GLOBAL STEP 3") != report.end();
  XCloseDisplay(display);
  if (extra) {
    return fail("more frames arrived than keys were pressed");
  }
  if (!stepShown) {
    return fail("the last frame does not report GLOBAL STEP 3");
  }

  std::printf("key presses: %d (r and f in turn, %d ms apart; rot90 collection, global step 3)\n",
              keys, pauseMillis);
  std::printf(
      "key event to end of frame report, ms: median %.3f, 95th percentile %.3f,"
      " min %.3f, max %.3f\n",
      percentile(millis, 0.5), percentile(millis, 0.95),
      *std::min_element(millis.begin(), millis.end()),
      *std::max_element(millis.begin(), millis.end()));
  return 0;
}
