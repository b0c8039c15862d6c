// The renderer's private X server is private: while a run lasts, only a
// client that sends the server's cookie gets in, which no other user can
// read and which a client of the same user is not told; the server listens
// on no TCP port, only on its display's two local sockets. Its cookie is removed at the
// run's end, however it ends.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "directory_entries.h"
#include "x_session.h"

namespace {

constexpr double kLimit = 30.0;

// A renderer started in `dir` with TMPDIR there too, so that its cookie's
// directory is made where the test sees it; ended by SIGKILL if the test
// leaves it running.
class RunningRenderer {
 public:
  RunningRenderer(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> words = {QUADRIVUE_RENDER_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent || chdir(dir.c_str()) != 0) _exit(126);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ~RunningRenderer() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
    }
  }
  RunningRenderer(const RunningRenderer&) = delete;
  RunningRenderer& operator=(const RunningRenderer&) = delete;

  pid_t pid() const { return pid_; }

  // Whether it ended within the limit; its wait status in status().
  bool waitForEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended_ && std::chrono::steady_clock::now() < deadline) {
      ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
      if (!ended_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended_;
  }
  int status() const { return status_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

std::vector<std::string> wordsOf(const std::string& text, char separator) {
  std::vector<std::string> words;
  std::string word;
  std::istringstream in(text);
  while (std::getline(in, word, separator)) words.push_back(word);
  return words;
}

// The X server the renderer `parent` started, or 0 while it has none.
pid_t serverOf(pid_t parent) {
  for (const std::string& name : directoryEntries("/proc")) {
    const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
    if (pid <= 0 || readFile("/proc/" + name + "/comm") != "Xvfb\n") continue;
    const std::string stat = readFile("/proc/" + name + "/stat");
    const std::vector<std::string> fields = wordsOf(stat.substr(stat.rfind(')') + 2), ' ');
    if (fields.size() > 1 && std::atoi(fields[1].c_str()) == parent) return pid;
  }
  return 0;
}

// The inodes of the sockets a process holds.
std::set<std::string> socketsOf(pid_t pid) {
  std::set<std::string> inodes;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& fd : directoryEntries(fds)) {
    char target[64] = "";
    const ssize_t length = readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
    const std::string link(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (link.rfind("socket:[", 0) == 0) inodes.insert(link.substr(8, link.size() - 9));
  }
  return inodes;
}

// What the server listens on: the path of each of its listening Unix
// sockets ("@..." for an abstract one), and "tcp" for each TCP socket.
std::vector<std::string> listenersOf(pid_t server) {
  const std::set<std::string> inodes = socketsOf(server);
  std::vector<std::string> found;
  for (const std::string& line : wordsOf(readFile("/proc/net/unix"), '\n')) {
    std::istringstream in(line);
    std::string slot, count, protocol, flags, type, state, inode, path;
    in >> slot >> count >> protocol >> flags >> type >> state >> inode >> path;
    // 00010000: accepting connections.
    if (inodes.count(inode) != 0 && flags == "00010000") found.push_back(path);
  }
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    for (const std::string& line : wordsOf(readFile(table), '\n')) {
      std::istringstream in(line);
      std::vector<std::string> fields;
      std::string field;
      while (in >> field) fields.push_back(field);
      if (fields.size() > 9 && inodes.count(fields[9]) != 0) found.push_back("tcp");
    }
  }
  return found;
}

// The value after `option` on the server's command line.
std::string optionOf(pid_t server, const std::string& option) {
  const std::vector<std::string> argv =
      wordsOf(readFile("/proc/" + std::to_string(server) + "/cmdline"), '\0');
  for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
    if (argv[i] == option) return argv[i + 1];
  }
  return "";
}

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// xdpyinfo on `display`, with XAUTHORITY set to `authority`, as root or as
// nobody.
ProgramRun xdpyinfo(const std::string& display, const std::string& authority, bool asNobody,
                    const std::string& dir) {
  std::vector<std::string> args = {"XAUTHORITY=" + authority, "xdpyinfo", "-display", display};
  if (!asNobody) return runToEnd("env", args, dir, 0, kLimit);
  args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", "env"});
  return runToEnd("setpriv", args, dir, 0, kLimit);
}

std::string whyNot() {
  if (geteuid() != 0) return "another user's client is made with setpriv, which needs root";
  for (const char* program : {"setpriv", "xdpyinfo"}) {
    if (runToEnd("sh", {"-c", std::string("command -v ") + program}, "/", 0, kLimit).status != 0)
      return std::string(program) + " is missing (util-linux, x11-utils)";
  }
  return "";
}

// A run long enough to be looked at: held still (SIGSTOP) once its server
// listens, which serves on meanwhile.
struct HeldRun {
  TempDir dir{"quadrivue-private-x"};
  RunningRenderer renderer{dir.path(), {"--keys", std::string(1500, 'x'), "--out", "held.png"}};
  pid_t server = 0;
  std::string display;

  bool hold() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (server == 0) server = serverOf(renderer.pid());
      for (const std::string& path :
           server == 0 ? std::vector<std::string>{} : listenersOf(server)) {
        const std::string prefix = "/tmp/.X11-unix/X";
        if (path.rfind(prefix, 0) == 0) display = ":" + path.substr(prefix.size());
      }
      if (!display.empty()) return kill(renderer.pid(), SIGSTOP) == 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

TEST(PrivateXServer, LetsInOnlyAClientWithItsCookie) {
  const std::string why = whyNot();
  if (!why.empty()) GTEST_SKIP() << why;
  HeldRun run;
  ASSERT_TRUE(run.hold()) << "the renderer's X server never listened";

  std::vector<std::string> listeners = listenersOf(run.server);
  std::sort(listeners.begin(), listeners.end());
  const std::string socket = "/tmp/.X11-unix/X" + run.display.substr(1);
  EXPECT_EQ(listeners, (std::vector<std::string>{socket, "@" + socket}))
      << "it listens on TCP, or not where its display's clients look";
  const std::string authority = optionOf(run.server, "-auth");
  ASSERT_FALSE(authority.empty()) << "the server was started without -auth";
  struct stat file;
  ASSERT_EQ(stat(authority.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 07777, 0600u);
  const std::string directory = authority.substr(0, authority.rfind('/'));
  struct stat folder;
  ASSERT_EQ(stat(directory.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 07777, 0700u);

  // With the cookie a client gets in: the server is there and reachable.
  const ProgramRun withCookie = xdpyinfo(run.display, authority, false, run.dir.path());
  EXPECT_TRUE(exitedWith(withCookie.status, 0)) << withCookie.err;
  EXPECT_NE(withCookie.out.find("name of display:"), std::string::npos);

  // The same user without it, and another user, who cannot read it.
  for (const bool asNobody : {false, true}) {
    SCOPED_TRACE(asNobody ? "another user" : "the same user without the cookie");
    const ProgramRun refused = xdpyinfo(
        run.display, asNobody ? authority : run.dir.path() + "/none", asNobody, run.dir.path());
    ASSERT_TRUE(refused.ended);
    EXPECT_FALSE(exitedWith(refused.status, 0)) << refused.out.substr(0, 200);
    EXPECT_NE(refused.err.find("unable to open display"), std::string::npos) << refused.err;
  }

  // Let go, it draws its frames to the end and leaves no cookie.
  kill(run.renderer.pid(), SIGCONT);
  ASSERT_TRUE(run.renderer.waitForEnd());
  EXPECT_TRUE(exitedWith(run.renderer.status(), 0)) << "wait status " << run.renderer.status();
  EXPECT_EQ(directoryEntries(run.dir.path()), std::vector<std::string>{"held.png"});
}

// Ended by a signal, it leaves no cookie either.
TEST(PrivateXServer, ItsCookieGoesWithASignal) {
  HeldRun run;
  ASSERT_TRUE(run.hold()) << "the renderer's X server never listened";
  EXPECT_FALSE(optionOf(run.server, "-auth").empty());
  kill(run.renderer.pid(), SIGTERM);
  kill(run.renderer.pid(), SIGCONT);
  ASSERT_TRUE(run.renderer.waitForEnd());
  EXPECT_TRUE(WIFSIGNALED(run.renderer.status()) && WTERMSIG(run.renderer.status()) == SIGTERM)
      << "wait status " << run.renderer.status();
  EXPECT_EQ(directoryEntries(run.dir.path()), std::vector<std::string>{});
}

}  // namespace
