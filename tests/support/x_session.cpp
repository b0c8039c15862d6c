/*
 * Runs a private X server, a program under test and small command-line tools as child processes,
 * and drives the program through them. The usual order is startServer(), launch(), findWindow(),
 * then input, screenshots or closing, and finally stopProgram() or stop(). Each child is created
 * by spawn(), and the program's output goes to files that the waiting methods read again and
 * again. The session keeps the display number, the two process ids and the window id, and later
 * steps refuse to run until the earlier ones have set them. Failures return false and leave their
 * reason in error_. runToEnd() is the variant without a server of its own, for programs that
 * finish by themselves.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <ftw.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

// The name is what findProgram() looks up, and also the key by which packageOf() finds the package
// for the error message.
struct Tool {
  const char* name;
  const char* package;
};

// The first convert on PATH is not always ImageMagick's, so that one is
// looked for by its full path.
constexpr Tool kTools[] = {
    {"Xvfb", "xvfb"},
    {"xdotool", "xdotool"},
    {"xwd", "x11-apps"},
    {kConvert, "imagemagick"},
};

// The monotonic clock keeps deadlines right when the system time is changed during a test.
double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Splits the time into whole seconds and nanoseconds: 0.005 becomes 0 s and about 5000000 ns. A
// signal may cut the sleep short, which is fine because callers check their condition again in a
// loop.
void pause(double seconds) {
  timespec t;
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
  nanosleep(&t, nullptr);
}

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// The full path of `name` on PATH (or name itself when it holds a slash);
// empty when it is not there.
std::string findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return executable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry would mean the current directory to a shell; here it is skipped.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (executable(candidate)) return candidate;
  }
  return std::string();
}

std::string packageOf(const std::string& tool) {
  for (const Tool& t : kTools) {
    if (tool == t.name) return t.package;
  }
  return "?";
}

std::string missingMessage(const std::string& tool) {
  return tool + " not found: install the Debian package " + packageOf(tool) +
         " (scripts/install-deps.sh does)";
}

// The environment of the children: ours with DISPLAY and GALLIUM_DRIVER
// replaced when a display is given.
std::vector<std::string> childEnvironment(int display, bool leakCheckOff) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The inherited value is dropped whole, because two entries of one name would leave it to the
    // child which one counts. The same goes for the display variables below.
    if (leakCheckOff && std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) continue;
    if (display >= 0 &&
        (std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "GALLIUM_DRIVER=", 15) == 0)) {
      continue;
    }
    env.emplace_back(*e);
  }
  if (display >= 0) {
    env.push_back("DISPLAY=:" + std::to_string(display));
    env.emplace_back("GALLIUM_DRIVER=llvmpipe");
  }
  // The Mesa driver keeps a few allocations to the end of the process; in a
  // sanitizer build the leak check at a normal exit would report them and
  // turn the exit status into a failure.
  if (leakCheckOff) env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  return env;
}

// The result points into the given strings, so they must stay alive and unchanged until execve has
// used it. The closing null is the end mark execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(&s[0]);
  result.push_back(nullptr);
  return result;
}

// What a child needs besides its code. For stdout and stderr a path wins over a descriptor, and
// with neither the stream goes to /dev/null; stdin is connected to /dev/null.
struct ChildLaunch {
  std::string path;               // resolved executable
  std::vector<std::string> argv;  // argv[0] included
  int display = -1;               // -1: leave DISPLAY as it is
  std::string workDir;            // empty: stay
  std::string stdoutPath;         // empty: see stdoutFd
  std::string stderrPath;         // empty: see stderrFd
  int stdoutFd = -1;              // -1 with no path: /dev/null
  int stderrFd = -1;
  int keepFd = -1;        // survives exec (Xvfb's -displayfd)
  int closedStreams = 0;  // StandardStream bits: closed when the program starts
  bool leakCheckOff = false;
};

// fork + execve. Everything the child needs is built before the fork.
pid_t spawn(ChildLaunch launch) {
  std::vector<std::string> env = childEnvironment(launch.display, launch.leakCheckOff);
  std::vector<char*> envp = pointers(env);
  std::vector<char*> argv = pointers(launch.argv);
  // Taken before the fork so that the child has something to compare getppid() with.
  const pid_t parent = getpid();

  const pid_t pid = fork();
  // The parent leaves here, with the child's id or with -1 when fork failed.
  if (pid != 0) return pid;

  // The child. If the test process dies, so do we.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal covers only a parent that dies after the prctl call. If it died before that,
  // the child already has another parent and ends here.
  if (getppid() != parent) _exit(127);
  // Scripts start background jobs with some signals ignored; undo that so
  // TERM always ends the child.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  // The signal mask survives both fork and exec; a TERM blocked in the test process would
  // otherwise stay pending in the child.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  // _exit skips the exit handlers and stdio buffers copied from the test process. Status 126 means
  // the directory change failed, 127 that the program could not be started.
  if (!launch.workDir.empty() && chdir(launch.workDir.c_str()) != 0) _exit(126);
  const int devNull = open("/dev/null", O_RDWR);
  // dup2 clears close-on-exec on the copy, so streams 0 to 2 survive the exec while the pipe ends
  // they came from do not.
  dup2(devNull, 0);
  int out = launch.stdoutFd;
  if (!launch.stdoutPath.empty())
    out = open(launch.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out >= 0 ? out : devNull, 1);
  int err = launch.stderrFd;
  if (!launch.stderrPath.empty())
    err = open(launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(err >= 0 ? err : devNull, 2);
  // Clears close-on-exec for this descriptor alone; the other pipe ends still close at the exec.
  if (launch.keepFd >= 0) fcntl(launch.keepFd, F_SETFD, 0);
  // Has to follow the redirections, which would reopen the streams. Bit n stands for descriptor n,
  // so a value of 5 closes 0 and 2.
  for (int fd = 0; fd <= 2; ++fd) {
    if ((launch.closedStreams & (1 << fd)) != 0) close(fd);
  }
  execve(launch.path.c_str(), argv.data(), envp.data());
  _exit(127);
}

// TERM, up to two seconds for it to end, then KILL. Returns the wait status.
int terminate(pid_t pid) {
  int status = 0;
  // To kill(), zero or a negative id means a process group or every reachable process, so such ids
  // must not get through.
  if (pid <= 0) return status;
  kill(pid, SIGTERM);
  const double deadline = now() + 2.0;
  while (now() < deadline) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // ECHILD means there is nothing left to wait for; the status then stays 0.
    if (r == pid || (r < 0 && errno == ECHILD)) return status;
    pause(0.005);
  }
  kill(pid, SIGKILL);
  // KILL cannot be caught or ignored, so this wait has no deadline. It is repeated only when a
  // signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Takes the raw wait status, not an exit code: on Linux 256 reads as "exit status 1" and 9 as
// "signal 9".
std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Puts a backslash before each character with a meaning in regular expressions, so "Cube (4D)"
// becomes "Cube \(4D\)" and matches literally.
std::string escapeRegex(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (std::strchr(".[]{}()\\*+?^$|", c) != nullptr) result += '\\';
    result += c;
  }
  return result;
}

std::string firstLine(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

// Called by nftw for each entry. A failed remove returns non-zero, which ends the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

XSession::~XSession() { stop(); }

// One line per missing tool; an empty result means all were found.
std::string XSession::missingTools() {
  std::string missing;
  for (const Tool& t : kTools) {
    if (findProgram(t.name).empty()) missing += missingMessage(t.name) + "\n";
  }
  return missing;
}

// Always returns false, so callers can store the reason and leave in one statement. A later
// success does not clear the stored reason.
bool XSession::fail(const std::string& reason) {
  error_ = reason;
  return false;
}

bool XSession::startServer(double timeoutSeconds) {
  // A server that was already started is kept, so repeated calls do no harm.
  if (serverPid_ > 0) return true;
  const std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) return fail(missingMessage("Xvfb"));

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  ChildLaunch launch;
  launch.path = xvfb;
  launch.argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                 "-screen",   "0",          "1280x1024x24",
                 "-nolisten", "tcp",        "-noreset"};
  launch.keepFd = fds[1];
  serverPid_ = spawn(launch);
  // With our copy of the write end closed, read() reports end of file as soon as Xvfb exits.
  // Otherwise the loop would sit out the whole timeout.
  close(fds[1]);
  if (serverPid_ < 0) {
    close(fds[0]);
    return fail(std::string("fork: ") + std::strerror(errno));
  }

  // Xvfb writes the display number once it accepts connections.
  std::string number;
  const double deadline = now() + timeoutSeconds;
  bool done = false;
  while (!done && now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // Waits in slices of 50 ms so that the deadline is checked even when nothing arrives.
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // Xvfb ended
    number.append(buffer, static_cast<std::size_t>(n));
    // The number can arrive in pieces, and only the newline shows it is complete: "9" followed by
    // "9\n" is display 99.
    done = number.find('\n') != std::string::npos;
  }
  close(fds[0]);
  if (!done) {
    const int status = terminate(serverPid_);
    // Without this reset a later startServer() would take the dead server for a running one.
    serverPid_ = -1;
    return fail("Xvfb gave no display number (" + describeStatus(status) + ")");
  }
  display_ = std::atoi(number.c_str());
  return true;
}

bool XSession::launch(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir, const std::string& stdoutPath,
                      int closedStreams) {
  if (serverPid_ <= 0) return fail("launch before startServer");
  // The process id stays set after the program ends by itself, so stopProgram() is needed before
  // each further launch.
  if (programPid_ > 0) return fail("a program is already running");
  const std::string path = findProgram(program);
  if (path.empty()) return fail("program not found: " + program);
  ChildLaunch launch;
  launch.path = path;
  launch.argv.push_back(program);
  launch.argv.insert(launch.argv.end(), args.begin(), args.end());
  launch.display = display_;
  launch.workDir = workDir;
  launch.stdoutPath = stdoutPath;
  // errorOutput() builds the same name from stdoutPath_, so the suffix must match in both places.
  launch.stderrPath = stdoutPath + ".stderr";
  launch.closedStreams = closedStreams;
  launch.leakCheckOff = true;
  stdoutPath_ = stdoutPath;
  // The window id belonged to the previous program; findWindow() has to be called again.
  windowId_.clear();
  programEnded_ = false;
  programPid_ = spawn(launch);
  if (programPid_ < 0) return fail(std::string("fork: ") + std::strerror(errno));
  return true;
}

// Looks without blocking. The status of an ended child can be collected only once, so it is stored
// here for waitForLine() and waitForEnd(), and programEnded_ keeps later code from using the
// process id again.
bool XSession::programRunning() {
  if (programPid_ <= 0 || programEnded_) return false;
  int status = 0;
  if (waitpid(programPid_, &status, WNOHANG) == programPid_) {
    programEnded_ = true;
    programStatus_ = status;
    return false;
  }
  return true;
}

// Counts whole lines equal to the given text. A last line without its newline is still being
// written and does not count: "ready\nready\nrea" holds "ready" twice.
int XSession::countLine(const std::string& line) const {
  const std::string text = output();
  int count = 0;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    if (text.compare(start, end - start, line) == 0) ++count;
  }
  return count;
}

std::string XSession::output() const { return readFile(stdoutPath_); }

std::string XSession::errorOutput() const { return readFile(stdoutPath_ + ".stderr"); }

// The occurrence is counted from the start of the output, not from this call, so waiting for the
// next line means passing one more than countLine() gave before.
bool XSession::waitForLine(const std::string& line, int occurrence, double timeoutSeconds) {
  const double deadline = now() + timeoutSeconds;
  int seen = 0;
  for (;;) {
    seen = countLine(line);
    if (seen >= occurrence) return true;
    if (!programRunning()) {
      // The program may have printed the line between the count above and its end, so the now
      // final output is counted once more.
      seen = countLine(line);
      if (seen >= occurrence) return true;
      return fail("the program ended (" + describeStatus(programStatus_) + ") after " +
                  std::to_string(seen) + " of " + std::to_string(occurrence) + " lines \"" + line +
                  "\"; stderr: " + firstLine(errorOutput()));
    }
    // Tested after the count, so even a zero timeout looks at the output once.
    if (now() >= deadline) break;
    pause(0.003);
  }
  return fail("timed out after " + std::to_string(seen) + " of " + std::to_string(occurrence) +
              " lines \"" + line + "\"");
}

// Runs one tool and reads both its streams at once. Reading them in turn could hang: the tool
// would block on a full stderr pipe while we waited for stdout.
bool XSession::runTool(const std::vector<std::string>& argv, std::string* out,
                       double timeoutSeconds) {
  const std::string path = findProgram(argv[0]);
  if (path.empty()) return fail(missingMessage(argv[0]));
  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return fail(std::string("pipe: ") + std::strerror(errno));
  }
  ChildLaunch launch;
  launch.path = path;
  launch.argv = argv;
  launch.display = display_;
  launch.stdoutFd = outPipe[1];
  launch.stderrFd = errPipe[1];
  const pid_t pid = spawn(launch);
  // The tool must hold the only write ends, or the reads below would never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);

  std::string stdoutText;
  std::string stderrText;
  pollfd p[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int openPipes = 2;
  const double deadline = now() + timeoutSeconds;
  bool timedOut = false;
  while (openPipes > 0) {
    if (now() >= deadline) {
      timedOut = true;
      break;
    }
    if (poll(p, 2, 50) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up also sets revents. read() then delivers what is left in the pipe, and returns 0
      // once it is empty.
      if (p[i].fd < 0 || p[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(p[i].fd);
        // poll() skips entries with a negative descriptor, so the other pipe can go on alone.
        p[i].fd = -1;
        --openPipes;
        continue;
      }
      (i == 0 ? stdoutText : stderrText).append(buffer, static_cast<std::size_t>(n));
    }
  }
  for (pollfd& f : p) {
    if (f.fd >= 0) close(f.fd);
  }
  int status = 0;
  if (timedOut) {
    terminate(pid);
    return fail(argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " timed out");
  }
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Set before the status is checked, so the caller gets the output of a tool that failed too.
  // After a timeout it is left untouched.
  if (out != nullptr) *out = stdoutText;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return fail(argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " failed (" +
                describeStatus(status) + "): " + firstLine(stderrText));
  }
  return true;
}

// Searches repeatedly, since the program needs time to map its window. The pattern is anchored at
// both ends, so a longer title containing this one does not match.
bool XSession::findWindow(const std::string& title, double timeoutSeconds) {
  if (serverPid_ <= 0) return fail("findWindow before startServer");
  const std::string pattern = "^" + escapeRegex(title) + "$";
  const double deadline = now() + timeoutSeconds;
  std::string lastReason;
  while (now() < deadline) {
    std::string ids;
    // xdotool search exits 1 while nothing matches.
    if (runTool({"xdotool", "search", "--name", pattern}, &ids)) {
      // With several matches the first one printed is taken.
      const std::string id = firstLine(ids);
      if (!id.empty()) {
        windowId_ = id;
        return true;
      }
    } else if (findProgram("xdotool").empty()) {
      // Trying again cannot help without the tool, and error_ already names the package.
      return false;
    }
    lastReason = error_;
    pause(0.02);
  }
  return fail("no window named \"" + title + "\" (" + lastReason + ")");
}

bool XSession::focusWindow() {
  if (windowId_.empty()) return fail("focusWindow before findWindow");
  // --sync makes xdotool wait for the focus change, so keys sent afterwards reach this window.
  return runTool({"xdotool", "windowfocus", "--sync", windowId_}, nullptr);
}

// No window is named, so the keys go to whichever has the focus: call focusWindow() first.
bool XSession::keys(const std::vector<std::string>& keysyms) {
  if (keysyms.empty()) return true;
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "0"};
  argv.insert(argv.end(), keysyms.begin(), keysyms.end());
  return runTool(argv, nullptr);
}

// Packs the whole gesture into one xdotool command. Three points give move, press, move, move,
// release; a single point gives a plain click. Coordinates are relative to the window.
bool XSession::drag(int xButton, const std::vector<Point>& path) {
  if (windowId_.empty()) return fail("drag before findWindow");
  if (path.empty()) return fail("drag with an empty path");
  const std::string button = std::to_string(xButton);
  std::vector<std::string> argv = {"xdotool"};
  auto moveTo = [&](const Point& p) {
    argv.insert(argv.end(),
                {"mousemove", "--window", windowId_, std::to_string(p.x), std::to_string(p.y)});
  };
  // Real XTEST presses: only they set the server's button state, so that
  // the moves that follow are motion with a button held.
  moveTo(path[0]);
  argv.insert(argv.end(), {"mousedown", button});
  for (std::size_t i = 1; i < path.size(); ++i) moveTo(path[i]);
  argv.insert(argv.end(), {"mouseup", button});
  return runTool(argv, nullptr);
}

// Destroys the window from outside without asking the program, unlike closeWindow(), which sends
// it a close request.
bool XSession::destroyWindow() {
  if (windowId_.empty()) return fail("destroyWindow before findWindow");
  return runTool({"xdotool", "windowclose", windowId_}, nullptr);
}

// Sends the message a window manager sends when its close button is pressed, so the program can
// react in its own way.
bool XSession::closeWindow() {
  if (windowId_.empty()) return fail("closeWindow before findWindow");
  const std::string name = ":" + std::to_string(display_);
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) return fail("cannot open display " + name);
  // Base 0 accepts a decimal id as well as one written with 0x.
  const Window window = std::strtoul(windowId_.c_str(), nullptr, 0);
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 means the data is passed as an array of long, even where long has 64 bits.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  // Closing the connection also flushes it; until then the event may still sit in Xlib's buffer.
  XCloseDisplay(display);
  return sent != 0 || fail("XSendEvent failed");
}

// Hands back the raw wait status, to be taken apart with WIFEXITED and the like. It is kept, so a
// second call gives the same answer.
bool XSession::waitForEnd(int& status, double timeoutSeconds) {
  const double deadline = now() + timeoutSeconds;
  while (programRunning()) {
    if (now() >= deadline) return fail("the program is still running");
    pause(0.003);
  }
  // programRunning() is also false when nothing was launched, so the two cases are told apart
  // here.
  if (programPid_ <= 0) return fail("waitForEnd before launch");
  status = programStatus_;
  return true;
}

bool XSession::screenshot(const std::string& pngPath) {
  if (windowId_.empty()) return fail("screenshot before findWindow");
  const std::string xwdPath = pngPath + ".xwd";
  if (!runTool({"xwd", "-id", windowId_, "-silent", "-out", xwdPath}, nullptr)) return false;
  // The prefixes fix both formats, whatever the file names end in. The intermediate dump is
  // removed whether or not the conversion works.
  const bool converted = runTool({kConvert, "xwd:" + xwdPath, "png:" + pngPath}, nullptr);
  std::remove(xwdPath.c_str());
  return converted;
}

void XSession::stopProgram() {
  if (programPid_ > 0) {
    // An ended program has already been waited for, and its id may by now belong to another
    // process, so it must not be signalled.
    if (!programEnded_) terminate(programPid_);
    programPid_ = -1;
  }
  programEnded_ = false;
  windowId_.clear();
}

void XSession::stop() {
  // The program goes first, while its display still exists; otherwise it would lose its X
  // connection and end in an error of its own.
  stopProgram();
  if (serverPid_ > 0) {
    terminate(serverPid_);
    serverPid_ = -1;
  }
  display_ = -1;
}

TempDir::TempDir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + ".XXXXXX";
  // mkdtemp writes the unique name over the X characters in place. The path is stored only on
  // success, so the destructor has nothing to remove after a failure.
  if (mkdtemp(&pattern[0]) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  // FTW_DEPTH visits contents before their directory, since only empty directories can be removed.
  // FTW_PHYS does not follow symbolic links, so a link is deleted but not its target.
  if (!path_.empty()) nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool TempDir::write(const std::string& name, const std::string& text) const {
  std::ofstream file(path_ + "/" + name, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

// Sets ended only when the program finished by itself within the timeout. The child keeps the
// caller's DISPLAY, and its output goes to files, so it cannot block while we merely poll for its
// end.
ProgramRun runToEnd(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workDir, int closedStreams, double timeoutSeconds) {
  ProgramRun run;
  const std::string path = findProgram(program);
  if (path.empty()) return run;
  // Deletes its directory on return, so both files must be read before that.
  TempDir capture("quadrivue-run");
  ChildLaunch launch;
  launch.path = path;
  launch.argv.push_back(program);
  launch.argv.insert(launch.argv.end(), args.begin(), args.end());
  launch.workDir = workDir;
  launch.stdoutPath = capture.path() + "/stdout";
  launch.stderrPath = capture.path() + "/stderr";
  launch.closedStreams = closedStreams;
  launch.leakCheckOff = true;
  const pid_t pid = spawn(launch);
  if (pid < 0) return run;
  const double deadline = now() + timeoutSeconds;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (now() >= deadline) {
      terminate(pid);
      return run;
    }
    pause(0.003);
  }
  run.ended = true;
  run.status = status;
  run.out = readFile(launch.stdoutPath);
  run.err = readFile(launch.stderrPath);
  return run;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool readPng(const std::string& path, RgbImage& image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    if (error != nullptr) *error = path + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  // PNG_IMAGE_SIZE depends on the format, which must be set before. RGB takes three bytes a pixel,
  // so a 10 by 4 image needs 120 bytes.
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  // A row stride of 0 means rows follow each other without padding, top row first.
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
    if (error != nullptr) *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}
