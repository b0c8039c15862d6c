#include "posix/exit_cleanup.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Sent by other programs, or by the kernel for the process's limits and
// pipes: a report piped into a reader that stops early (head) ends the
// renderer by SIGPIPE. The real-time signals join them.
constexpr int kSentSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,
                                SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,    SIGSTKFLT};

// Raised by what a thread did (a fault, abort()), in that thread: they
// cannot wait for another one.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

volatile pid_t serverToEnd = -1;
char filesToRemove[kMaxFilesToRemove][PATH_MAX];
volatile sig_atomic_t haveFileToRemove[kMaxFilesToRemove] = {};
volatile sig_atomic_t isDirectory[kMaxFilesToRemove] = {};
// Two lines, so that one is complete whenever the handler reads it: the
// other is written, then made the one.
char faultLines[2][kMaxFaultLine + 2];
volatile sig_atomic_t faultLineLength[2] = {};
volatile sig_atomic_t faultLine = -1;
bool installed = false;
pthread_t mainThread;

// The server, sent SIGTERM, waited for up to a second, then killed: no
// server of the run outlives it, not even as a zombie.
void waitForServer() {
  const pid_t pid = serverToEnd;
  if (pid <= 0) return;
  const timespec pause{0, 5000000};
  for (int tries = 0; tries < 200; ++tries) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) return;
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

void cleanUp() {
  const pid_t pid = serverToEnd;
  if (pid > 0) kill(pid, SIGTERM);
  waitForServer();
  for (int slot = 0; slot < kMaxFilesToRemove; ++slot) {
    if (haveFileToRemove[slot] != 0 && isDirectory[slot] == 0) unlink(filesToRemove[slot]);
  }
  for (int slot = 0; slot < kMaxFilesToRemove; ++slot) {
    if (haveFileToRemove[slot] != 0 && isDirectory[slot] != 0) rmdir(filesToRemove[slot]);
  }
}

[[noreturn]] void endWithFaultLine(int line) {
  ssize_t written = 0;
  const ssize_t length = faultLineLength[line];
  while (written < length) {
    const ssize_t n = write(STDERR_FILENO, faultLines[line] + written,
                            static_cast<std::size_t>(length - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  cleanUp();
  _exit(1);
}

int registerToRemove(const char* path, bool directory) {
  if (std::strlen(path) >= PATH_MAX) return -1;
  for (int slot = 0; slot < kMaxFilesToRemove; ++slot) {
    if (haveFileToRemove[slot] != 0) continue;
    std::strcpy(filesToRemove[slot], path);
    isDirectory[slot] = directory ? 1 : 0;
    haveFileToRemove[slot] = 1;
    return slot;
  }
  return -1;
}

bool isFault(int signalNumber) {
  for (const int fault : kFaultSignals) {
    if (fault == signalNumber) return true;
  }
  return false;
}

// Sent by kill, sigqueue or tgkill from another process, not raised by what
// a thread of this one did (abort() raises SIGABRT with tgkill).
bool sentByAnotherProgram(const siginfo_t* info) {
  return info->si_code <= 0 && info->si_pid != getpid();
}

void endBy(int signalNumber) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
}

void onFatalSignal(int signalNumber, siginfo_t* info, void*) {
  const bool fault = isFault(signalNumber) && !sentByAnotherProgram(info);
  // Where the files are registered, the main thread holds signals back:
  // handled there, the handler never meets a half-registered file.
  if (!fault && !pthread_equal(pthread_self(), mainThread)) {
    pthread_kill(mainThread, signalNumber);
    return;
  }
  const int line = faultLine;
  if (fault && line >= 0) endWithFaultLine(line);
  cleanUp();
  endBy(signalNumber);
}

// Every caught signal but the faults and abort(), which cannot wait.
sigset_t heldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kSentSignals) sigaddset(&set, signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    sigaddset(&set, signalNumber);
  }
  return set;
}

bool defaultAtStart(int signalNumber) {
  struct sigaction current;
  return sigaction(signalNumber, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_DFL;
}

void catchSignal(int signalNumber) {
  if (!defaultAtStart(signalNumber)) return;
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  // No second signal runs the cleanup while the first one does.
  action.sa_mask = heldSignals();
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void installExitCleanup() {
  if (installed) return;
  installed = true;
  mainThread = pthread_self();
  std::atexit(cleanUp);
  for (const int signalNumber : kSentSignals) catchSignal(signalNumber);
  for (const int signalNumber : kFaultSignals) catchSignal(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    catchSignal(signalNumber);
  }
}

void endServerOnExit(pid_t pid) { serverToEnd = pid; }

void reportFaultsAs(const char* line) {
  if (line == nullptr) {
    faultLine = -1;
    return;
  }
  const int next = faultLine == 0 ? 1 : 0;
  const std::size_t length = std::min(std::strlen(line), static_cast<std::size_t>(kMaxFaultLine));
  std::memcpy(faultLines[next], line, length);
  faultLines[next][length] = '\n';
  faultLineLength[next] = static_cast<sig_atomic_t>(length + 1);
  faultLine = next;
}

int removeOnExit(const char* path) { return registerToRemove(path, false); }

int removeDirectoryOnExit(const char* path) { return registerToRemove(path, true); }

void keepOnExit(int slot) {
  if (slot >= 0 && slot < kMaxFilesToRemove) haveFileToRemove[slot] = 0;
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  const sigset_t set = heldSignals();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
