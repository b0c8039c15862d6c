/*
 * Runs a command in a forked child whose output goes to files in a temporary directory, and polls
 * until it ends or its time is up. The argument and environment strings are copied before the
 * fork, and the files are read back after the child has been reaped. The result can be turned into
 * readable text by describe.
 */
#include "command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "x_session.h"

CommandRun runCommand(const std::vector<std::string>& argv, const std::string& workDir,
                      const std::vector<std::string>& environment, double timeoutSeconds) {
  CommandRun run;
  if (argv.empty()) return run;
  TempDir capture("quadrivue-command");
  const std::string stdoutPath = capture.path() + "/stdout";
  const std::string stderrPath = capture.path() + "/stderr";

  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(&w[0]);
  args.push_back(nullptr);
  std::vector<std::string> settings = environment;

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    // Its own process group, so that a hang is ended with every child.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    // putenv keeps the pointer instead of copying, so the strings in `settings` must last until
    // execvp.
    for (std::string& setting : settings) putenv(&setting[0]);
    // Comes after the environment is set, so a PATH given there decides where the program is
    // looked up.
    execvp(args[0], args.data());
    _exit(127);
  }

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // The negative id reaches the whole process group; the second kill reaches the child even if
      // it has not yet made its group.
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.err = readFile(stderrPath);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The child exits with 127 when execvp fails, so that status counts as not run.
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) != 127;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(stdoutPath);
  run.err = readFile(stderrPath);
  return run;
}

std::string describe(const CommandRun& run) {
  std::string text = run.ran ? "exit status " + std::to_string(run.exitCode)
                             : std::string("did not run to the end");
  if (!run.out.empty()) text += "\nstdout:\n" + run.out;
  if (!run.err.empty()) text += "\nstderr:\n" + run.err;
  return text;
}
