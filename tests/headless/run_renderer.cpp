/*
 * Runs the renderer in a forked child, polls it until it ends or a deadline passes, and hands back
 * its exit status and what it wrote. The child sets its directory, streams, limits and signals
 * before execv, while the parent sends the requested signal and drains the terminal, if there is
 * one. Output captured in files is read only once the child has been reaped.
 */
#include "run_renderer.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "x_session.h"

namespace {

constexpr double kTimeoutSeconds = 60.0;

}  // namespace

RenderRun runRenderer(const std::vector<std::string>& args, const std::string& workDir,
                      long fileSizeLimit) {
  RunSettings settings;
  settings.fileSizeLimit = fileSizeLimit;
  return runRenderer(args, workDir, settings);
}

RenderRun runRenderer(const std::vector<std::string>& args, const std::string& workDir,
                      const RunSettings& settings) {
  RenderRun run;
  TempDir capture("quadrivue-render-run");
  const std::string stdoutPath =
      settings.stdoutPath.empty() ? capture.path() + "/stdout" : settings.stdoutPath;
  const std::string stderrPath = capture.path() + "/stderr";

  std::vector<std::string> words = {QUADRIVUE_RENDER_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `words`, so `words` must not change or go away before
  // execv.
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  int terminal = -1;
  int terminalSide = -1;
  if (settings.stderrTerminal && openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0)
    return run;
  // Taken before the fork so the child can compare: had the parent died before prctl took effect,
  // no death signal would follow, and the changed getppid gives that away.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    if (terminal >= 0) close(terminal);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(settings.stderrTerminal ? terminalSide
                                 : open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
         2);
    // The Mesa driver, loaded and unloaded at run time, keeps a few
    // allocations to the end of the process (about 1.9 MB in 9 blocks from an
    // unnamed module); in a sanitizer build the leak check would report them
    // and fail the exit status. Our own code's leaks show in the in-process
    // tests, which keep the check.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // An ignored signal stays ignored across execv, as the limit does, so a write past the cap
    // returns an error to the renderer instead of killing it.
    if (settings.fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlim_t bytes = static_cast<rlim_t>(settings.fileSizeLimit);
      const rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (settings.addressSpaceLimit > 0) {
      const rlim_t bytes = static_cast<rlim_t>(settings.addressSpaceLimit);
      const rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    for (const int ignored : settings.ignoredSignals) signal(ignored, SIG_IGN);
    // SIGQUIT, SIGXCPU and the like would leave a core file in the
    // directory under test.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    execv(argv[0], argv.data());
    _exit(127);
  }

  std::string terminalText;
  if (terminal >= 0) {
    close(terminalSide);
    fcntl(terminal, F_SETFL, O_NONBLOCK);
  }
  // What the terminal shows is read as it comes, so that it never fills.
  const auto readTerminal = [&terminal, &terminalText] {
    char buffer[4096];
    ssize_t got = 0;
    while (terminal >= 0 && (got = read(terminal, buffer, sizeof buffer)) > 0)
      terminalText.append(buffer, static_cast<std::size_t>(got));
  };
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kTimeoutSeconds);
  int status = 0;
  // Starts true when no signal is asked for, so an unset `signalWhen` is not called.
  bool signalSent = settings.signal == 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    readTerminal();
    // A run past the deadline is killed and reaped, and `run` goes back with its defaults: not
    // ran, exit code -1, no output.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (terminal >= 0) close(terminal);
      return run;
    }
    if (!signalSent && settings.signalWhen()) {
      kill(pid, settings.signal);
      signalSent = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(signalSent ? 5 : 1));
  }
  run.ran = WIFEXITED(status) || WIFSIGNALED(status);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (settings.stdoutPath.empty()) run.out = readFile(stdoutPath);
  if (terminal >= 0) {
    // One more read after the end, for what was written since the last poll.
    readTerminal();
    close(terminal);
    run.err = terminalText;
  } else {
    run.err = readFile(stderrPath);
  }
  return run;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final newline adds no empty line but a blank line inside is kept: "a\n\nb\n" gives "a", ""
  // and "b", and an empty text gives none.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

RenderRun renderSucceeding(const std::string& collection, const std::vector<std::string>& args,
                           const std::string& workDir) {
  std::vector<std::string> words = {collection};
  words.insert(words.end(), args.begin(), args.end());
  RenderRun r = runRenderer(words, workDir);
  // These are EXPECTs, so the caller gets the run back even when one fails.
  EXPECT_TRUE(r.ran) << "the renderer did not run to its end";
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return r;
}
