/*
 * Starts an Xvfb process, learns its display number through a pipe and ends it again. launch()
 * creates the cookie, forks and keeps the child's pid and the pipe's read end; waitUntilReady()
 * reads the number from that pipe and turns it into the display name, or cleans up and gives a
 * reason. stop() undoes whatever launch() set up, at any stage. The file-wide runningServer and
 * the exit cleanup hold the same pid as the object, so each path that reaps the child resets all
 * three.
 */
#include "headless/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "headless/steady_clock.h"
#include "posix/exit_cleanup.h"

namespace {

// Only one server runs at a time: the exit cleanup ends one.
pid_t runningServer = -1;

// Runs in the forked child and never comes back: either the exec replaces the process or it exits
// with 127, the code that waitUntilReady reads as "could not be run".
[[noreturn]] void execServer(int displayFd, const char* authorityFile, pid_t parent) {
  // Ends with the renderer, however the renderer ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the prctl call sends no signal any more; a changed parent pid
  // reveals that case.
  if (getppid() != parent) _exit(127);
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  char fdText[16];
  std::snprintf(fdText, sizeof fdText, "%d", displayFd);
  char program[] = "Xvfb";
  char displayFdOption[] = "-displayfd";
  char screenOption[] = "-screen";
  char screen[] = "0";
  char geometry[] = "1280x1024x24";
  char auth[] = "-auth";
  char nolisten[] = "-nolisten";
  char tcp[] = "tcp";
  char noreset[] = "-noreset";
  // clang-format off
  char* argv[] = {program, displayFdOption, fdText, screenOption, screen, geometry,
                  auth, const_cast<char*>(authorityFile), nolisten, tcp, noreset, nullptr};
  // clang-format on
  execvp(program, argv);
  // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers that the child
  // inherited from the renderer.
  _exit(127);
}

// Whether `pid` ended within `seconds`; its wait status in `status`.
bool waitForEnd(pid_t pid, int& status, double seconds) {
  const double deadline = steadySeconds() + seconds;
  for (;;) {
    // With WNOHANG waitpid gives 0 while the child still runs, so this polls about once a
    // millisecond until the deadline.
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return true;
    if (got < 0 && errno != EINTR) return false;
    if (steadySeconds() > deadline) return false;
    usleep(1000);
  }
}

bool fail(std::string& error, const char* reason) {
  error = std::string("cannot start the private X server (Xvfb): ") + reason;
  return false;
}

}  // namespace

PrivateDisplay::~PrivateDisplay() { stop(); }

bool PrivateDisplay::start(std::string& error, double timeoutSeconds) {
  launch();
  return waitUntilReady(error, timeoutSeconds);
}

void PrivateDisplay::launch() {
  launchFailure_.clear();
  // Refuses both a second launch of this object and a launch while another object's server runs;
  // the running server is left alone.
  if (pid_ > 0 || runningServer > 0) {
    launchFailure_ = "one is already running";
    return;
  }
  installExitCleanup();
  if (!cookie_.create(launchFailure_)) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    launchFailure_ = std::strerror(errno);
    cookie_.remove();
    return;
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    launchFailure_ = std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    cookie_.remove();
    return;
  }
  if (child == 0) {
    close(fds[0]);
    // The write end must survive the exec: Xvfb writes the display number to it.
    fcntl(fds[1], F_SETFD, 0);
    execServer(fds[1], cookie_.path().c_str(), parent);
  }
  // The parent has to drop its copy of the write end, or the read in waitUntilReady would never
  // see the end of the pipe when the server dies.
  close(fds[1]);
  pid_ = child;
  readyPipe_ = fds[0];
  runningServer = child;
  endServerOnExit(child);
}

bool PrivateDisplay::waitUntilReady(std::string& error, double timeoutSeconds) {
  if (!launchFailure_.empty()) return fail(error, launchFailure_.c_str());
  if (readyPipe_ < 0) return fail(error, "it was not launched");
  const pid_t child = pid_;

  // Xvfb writes "N\n" once it accepts connections, and closes the pipe when
  // it fails or cannot be run.
  char text[16] = "";
  std::size_t length = 0;
  const double deadline = steadySeconds() + timeoutSeconds;
  bool complete = false;
  bool closed = false;
  // At most 15 bytes are read, which leaves room for the terminator. The number may arrive in
  // pieces, say "1" and then "2\n", so reading goes on until the newline.
  while (!complete && !closed && length + 1 < sizeof text) {
    // Worked out anew each turn, so that interrupted calls do not stretch the timeout.
    const int waitMs = static_cast<int>((deadline - steadySeconds()) * 1000.0);
    if (waitMs <= 0) break;
    pollfd readable{readyPipe_, POLLIN, 0};
    const int ready = poll(&readable, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t got = read(readyPipe_, text + length, sizeof text - 1 - length);
    if (got < 0 && errno == EINTR) continue;
    closed = got <= 0;
    if (closed) break;
    length += static_cast<std::size_t>(got);
    text[length] = '\0';
    complete = std::strchr(text, '\n') != nullptr;
  }
  close(readyPipe_);
  readyPipe_ = -1;

  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  // Digits without the newline could be the start of a longer number, so they count as a failure.
  if (!complete || end == text || number < 0) {
    // A closed pipe means the child is ending, whether exec failed or the
    // server gave up; which of the two it was is known only once it has.
    int status = 0;
    const bool ended =
        closed ? waitForEnd(child, status, 2.0) : waitpid(child, &status, WNOHANG) == child;
    if (ended) {
      pid_ = -1;
      runningServer = -1;
      endServerOnExit(-1);
      cookie_.remove();
    } else {
      // The child still runs here, so it has to be ended as well as forgotten.
      stop();
    }
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      return fail(error, "it could not be run (Debian package xvfb)");
    }
    return fail(error, ended ? "it ended at once" : "it did not become ready");
  }
  name_ = ":" + std::to_string(number);
  return true;
}

void PrivateDisplay::stop() {
  if (readyPipe_ >= 0) {
    close(readyPipe_);
    readyPipe_ = -1;
  }
  if (pid_ <= 0) {
    cookie_.remove();
    return;
  }
  const pid_t pid = pid_;
  // Forgotten before the signal, so that a second stop() finds no pid to signal.
  pid_ = -1;
  kill(pid, SIGTERM);
  const double deadline = steadySeconds() + 2.0;
  int status = 0;
  // 0 means still running. After two seconds KILL follows, and the blocking wait then reaps the
  // child so that no zombie stays behind.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (steadySeconds() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(2000);
  }
  runningServer = -1;
  endServerOnExit(-1);
  cookie_.remove();
}
