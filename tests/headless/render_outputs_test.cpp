// The real quadrivue-render against outputs that are not plain files in a
// writable directory, against signals in the middle of an animation, and
// with its console report lost to a full disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "directory_entries.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

const std::string kRule = "==============================";
const std::string kStartLine = "           Start Draw           ";

// Every entry of a directory with its kind, and a link's target or a
// regular file's content: what a refused run must leave exactly as it was.
std::vector<std::string> snapshot(const std::string& dir) {
  std::vector<std::string> entries;
  for (const std::string& name : directoryEntries(dir)) {
    const std::string path = dir + "/" + name;
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) {
      entries.push_back(name + " (gone)");
    } else if (S_ISLNK(entry.st_mode)) {
      char target[256] = "";
      const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
      entries.push_back(name + " -> " + std::string(target, length > 0 ? length : 0));
    } else if (S_ISREG(entry.st_mode)) {
      entries.push_back(name + " = " + readFile(path));
    } else if (S_ISDIR(entry.st_mode)) {
      entries.push_back(name + "/");
      for (const std::string& inner : snapshot(path)) entries.push_back(name + "/" + inner);
    } else if (S_ISCHR(entry.st_mode)) {
      entries.push_back(name + " (character device " + std::to_string(major(entry.st_rdev)) + ":" +
                        std::to_string(minor(entry.st_rdev)) + ")");
    } else if (S_ISFIFO(entry.st_mode)) {
      entries.push_back(name + " (FIFO)");
    } else if (S_ISSOCK(entry.st_mode)) {
      entries.push_back(name + " (socket)");
    } else {
      entries.push_back(name + " (other)");
    }
  }
  return entries;
}

bool makeCharDevice(const std::string& path) {
  // The null device's numbers: what replacing /dev/null would have hit.
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool makeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path.c_str());
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

bool makeLink(const std::string& target, const std::string& path) {
  return symlink(target.c_str(), path.c_str()) == 0;
}

class RenderOutputs : public testing::Test {
 protected:
  TempDir dir{"quadrivue-render-outputs"};

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }
};

// An output that is neither a regular file nor a link to one: one line, status
// 1, nothing on standard output, and the directory exactly as it was. With
// --frames every frame's name is checked before anything is drawn.
struct SpecialOutput {
  const char* what;
  bool needsRoot;  // mknod
  bool (*make)(const std::string& dir);
  std::vector<std::string> args;
  std::string message;  // after "quadrivue-render: "
};

class SpecialOutputs : public RenderOutputs, public testing::WithParamInterface<SpecialOutput> {};

TEST_P(SpecialOutputs, AreRefusedAndLeftAsTheyAre) {
  const SpecialOutput& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "making a device needs root";
  ASSERT_TRUE(c.make(dir.path())) << c.what << ": " << std::strerror(errno);
  const std::vector<std::string> before = snapshot(dir.path());

  const RenderRun r = runRenderer(c.args, dir.path());
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadrivue-render: " + c.message + "\n");
  EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpecialOutputs,
    testing::Values(
        SpecialOutput{"character device",
                      true,
                      [](const std::string& d) { return makeCharDevice(d + "/null"); },
                      {"--out", "null"},
                      "cannot write null: it is a character device"},
        SpecialOutput{"FIFO",
                      false,
                      [](const std::string& d) { return makeFifo(d + "/pipe.png"); },
                      {"--out", "pipe.png"},
                      "cannot write pipe.png: it is a FIFO"},
        SpecialOutput{"socket",
                      false,
                      [](const std::string& d) { return makeSocket(d + "/sock.png"); },
                      {"--out", "sock.png"},
                      "cannot write sock.png: it is a socket"},
        // Nothing is created through a link that names nothing, as cp does.
        SpecialOutput{"dangling link",
                      false,
                      [](const std::string& d) { return makeLink("missing.png", d + "/a.png"); },
                      {"--out", "a.png"},
                      "cannot write a.png: it is a symbolic link to a missing file"},
        SpecialOutput{"link to a character device",
                      true,
                      [](const std::string& d) {
                        return makeCharDevice(d + "/null") && makeLink("null", d + "/a.png");
                      },
                      {"--out", "a.png"},
                      "cannot write a.png: it is a symbolic link to a character device"},
        SpecialOutput{"link to a directory",
                      false,
                      [](const std::string& d) {
                        return mkdir((d + "/sub").c_str(), 0755) == 0 &&
                               makeLink("sub", d + "/a.png");
                      },
                      {"--out", "a.png"},
                      "cannot write a.png: it is a symbolic link to a directory"},
        // An .obj's material library is an output of its own.
        SpecialOutput{"a mesh's material library",
                      false,
                      [](const std::string& d) { return makeFifo(d + "/m.mtl"); },
                      {"--mesh", "m.obj"},
                      "cannot write m.mtl: it is a FIFO"},
        SpecialOutput{"a later frame's name",
                      false,
                      [](const std::string& d) { return makeFifo(d + "/anim-002.png"); },
                      {"--keys", "rrr", "--frames", "--out", "anim.png"},
                      "cannot write anim-002.png: it is a FIFO"}));

// The link stays, the file it names gets the picture, and the temporary file
// was made beside that file: no hidden file is left in either directory.
TEST_F(RenderOutputs, ALinkToARegularFileIsFollowed) {
  ASSERT_EQ(mkdir(at("real").c_str(), 0755), 0);
  ASSERT_TRUE(dir.write("real/pic.png", "the old picture"));
  ASSERT_TRUE(makeLink("real/pic.png", at("view.png")));

  const RenderRun r = runRenderer({"--out", "view.png"}, dir.path());
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(linesOf(r.out).back(), kRule);
  const std::vector<std::string> left = snapshot(dir.path());
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0], "real/");
  EXPECT_EQ(left[1].rfind("real/pic.png = \x89PNG", 0), 0u);
  EXPECT_EQ(left[2], "view.png -> real/pic.png");
  RgbImage image;
  ASSERT_TRUE(readPng(at("real/pic.png"), image));
  EXPECT_EQ(image.width, 800);
}

// The directory is named, not the file that was to be made in it.
TEST_F(RenderOutputs, ADirectoryThatCannotBeWrittenIsNamed) {
  // Not even root may create a file in /sys; the probe gives the reason.
  const std::string probe = "/sys/.quadrivue-probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    close(fd);
    unlink(probe.c_str());
    GTEST_SKIP() << "/sys can be written here";
  }
  const std::string reason = std::strerror(errno);

  const RenderRun r = runRenderer({"--out", "/sys/quadrivue.png"}, dir.path());
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadrivue-render: cannot write in directory /sys: " + reason + "\n");
  EXPECT_TRUE(directoryEntries(dir.path()).empty());
}

// A signal while a frame is being written: the renderer ends by that signal
// as before, and of the animation only the finished frames are left, each a
// whole picture; the frame being written leaves no temporary file.
class InterruptedFrames : public RenderOutputs, public testing::WithParamInterface<int> {};

TEST_P(InterruptedFrames, LeaveOnlyTheFinishedFrames) {
  RunSettings settings;
  settings.signal = GetParam();
  const std::string path = dir.path();
  // Sent while a temporary file exists, with two frames finished before it.
  settings.signalWhen = [path] {
    bool writing = false;
    bool twoDone = false;
    for (const std::string& name : directoryEntries(path)) {
      writing = writing || name[0] == '.';
      twoDone = twoDone || name == "anim-001.png";
    }
    return writing && twoDone;
  };
  const RenderRun r = runRenderer(
      {"--keys", std::string(200, 'x'), "--frames", "--out", "anim.png"}, path, settings);
  ASSERT_TRUE(r.ran) << "it did not end";
  EXPECT_EQ(r.signal, GetParam());
  EXPECT_EQ(r.err, "");

  const std::vector<std::string> left = directoryEntries(path);
  ASSERT_GE(left.size(), 2u);
  ASSERT_LT(left.size(), 201u) << "the signal came too late";
  for (std::size_t i = 0; i < left.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "anim-%03zu.png", i);
    EXPECT_EQ(left[i], name);
    RgbImage image;
    EXPECT_TRUE(readPng(path + "/" + left[i], image)) << left[i];
  }
  // Every finished frame was reported, and perhaps the one being written.
  int reported = 0;
  for (const std::string& line : linesOf(r.out)) reported += line == kStartLine ? 1 : 0;
  EXPECT_GE(reported, static_cast<int>(left.size()));
  EXPECT_LE(reported, static_cast<int>(left.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedFrames, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// Twenty renderers on one target at once, over a private file: each replaces
// it whole in turn, so one whole picture is left, still private, and none of
// their temporary files.
TEST_F(RenderOutputs, TwentyAtOnceOnOneTargetLeaveOneWholePrivatePicture) {
  ASSERT_TRUE(dir.write("same.png", "old"));
  ASSERT_EQ(chmod((dir.path() + "/same.png").c_str(), 0600), 0);
  std::vector<RenderRun> runs(20);
  std::vector<std::thread> renderers;
  for (RenderRun& run : runs) {
    renderers.emplace_back([&run, this] { run = runRenderer({"--out", "same.png"}, dir.path()); });
  }
  for (std::thread& renderer : renderers) renderer.join();
  for (const RenderRun& run : runs) {
    EXPECT_TRUE(run.ran);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"same.png"});
  RgbImage image;
  EXPECT_TRUE(readPng(dir.path() + "/same.png", image));
  struct stat status;
  ASSERT_EQ(stat((dir.path() + "/same.png").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Every other output option has the target rules of --out, checked before
// anything is drawn.
struct OtherOutput {
  const char* option;
  const char* name;
};

struct SpecialTarget {
  const char* kind;
  bool (*make)(const std::string& path);
  const char* reason;
};

class OtherOutputTargets
    : public RenderOutputs,
      public testing::WithParamInterface<std::tuple<OtherOutput, SpecialTarget>> {};

TEST_P(OtherOutputTargets, AreRefusedAndLeftAsTheyAre) {
  const OtherOutput& output = std::get<0>(GetParam());
  const SpecialTarget& target = std::get<1>(GetParam());
  ASSERT_TRUE(target.make(at(output.name))) << target.kind << ": " << std::strerror(errno);
  const std::vector<std::string> before = snapshot(dir.path());

  const RenderRun r = runRenderer({output.option, output.name, "--out", "a.png"}, dir.path());
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("quadrivue-render: cannot write ") + output.name + ": " +
                       target.reason + "\n");
  EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OtherOutputTargets,
    testing::Combine(
        testing::Values(OtherOutput{"--svg", "t.svg"}, OtherOutput{"--pdf", "t.pdf"},
                        OtherOutput{"--eps", "t.eps"}, OtherOutput{"--video", "t.mp4"},
                        OtherOutput{"--video", "t.gif"}, OtherOutput{"--mesh", "t.stl"},
                        OtherOutput{"--mesh", "t.obj"}, OtherOutput{"--mesh", "t.glb"}),
        testing::Values(SpecialTarget{"directory",
                                      [](const std::string& p) {
                                        return mkdir(p.c_str(), 0755) == 0;
                                      },
                                      "it is a directory"},
                        SpecialTarget{"FIFO", makeFifo, "it is a FIFO"},
                        SpecialTarget{"link to a device",
                                      [](const std::string& p) { return makeLink("/dev/null", p); },
                                      "it is a symbolic link to a character device"})));

// A signal in the middle of a video: the renderer ends by it, and neither
// the video nor its temporary file is left.
TEST_F(RenderOutputs, ASignalDuringAVideoLeavesNothing) {
  RunSettings settings;
  settings.signal = SIGTERM;
  settings.stdoutPath = at("report.txt");
  // Sent once ten frames have been reported, while the video is written.
  settings.signalWhen = [this] {
    const std::vector<std::string> lines = linesOf(readFile(at("report.txt")));
    return std::count(lines.begin(), lines.end(), kStartLine) >= 10;
  };
  const RenderRun r =
      runRenderer({"--keys", std::string(400, 'x'), "--video", "clip.mp4"}, dir.path(), settings);
  ASSERT_TRUE(r.ran) << "it did not end";
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = linesOf(readFile(at("report.txt")));
  EXPECT_LT(std::count(lines.begin(), lines.end(), kStartLine), 401) << "the signal came too late";
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"report.txt"});
}

// The report piped into a reader that stops after its first line (as
// `quadrivue-render ... | head -1`): the renderer ends by SIGPIPE, as
// before, and leaves none of its outputs' temporary files.
TEST_F(RenderOutputs, AReaderThatStopsEarlyEndsItAndLeavesNothing) {
  TempDir pipeDir("quadrivue-pipe");
  RunSettings settings;
  settings.stdoutPath = pipeDir.path() + "/report";
  ASSERT_EQ(mkfifo(settings.stdoutPath.c_str(), 0600), 0);
  std::string firstLine;
  std::thread head([&firstLine, &settings] {
    const int fd = open(settings.stdoutPath.c_str(), O_RDONLY);
    if (fd < 0) return;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') firstLine += c;
    close(fd);
  });
  const RenderRun r = runRenderer(
      {"--keys", std::string(100, 'x'), "--out", "a.png", "--svg", "a.svg", "--video", "a.mp4"},
      dir.path(), settings);
  // A reader still waiting for a writer (the run never started) is let go.
  const int unblock = open(settings.stdoutPath.c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) close(unblock);
  head.join();
  ASSERT_TRUE(r.ran) << "it did not end";
  EXPECT_EQ(firstLine, "Start Read Special Files ");
  EXPECT_EQ(r.signal, SIGPIPE);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{});
}

// A signal ignored when the renderer started (nohup, SIGINT ignored by the
// shell) stays ignored: the run goes on to its end. The signals it did not
// find ignored still end it, by that signal.
struct StartSignals {
  const char* name;
  std::vector<int> ignored;
  int sent;
  int endedBy;  // 0: it ran to its end
};

class IgnoredAtStart : public RenderOutputs, public testing::WithParamInterface<StartSignals> {};

TEST_P(IgnoredAtStart, StaysIgnored) {
  const StartSignals& c = GetParam();
  RunSettings settings;
  settings.ignoredSignals = c.ignored;
  settings.signal = c.sent;
  const std::string path = dir.path();
  settings.signalWhen = [path] {
    for (const std::string& name : directoryEntries(path)) {
      if (name == "anim-001.png") return true;
    }
    return false;
  };
  const int keys = 40;
  const RenderRun r = runRenderer(
      {"--keys", std::string(keys, 'x'), "--frames", "--out", "anim.png"}, path, settings);
  ASSERT_TRUE(r.ran) << "it did not end";
  EXPECT_EQ(r.signal, c.endedBy);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> left = directoryEntries(path);
  for (const std::string& name : left) EXPECT_NE(name[0], '.') << name;
  if (c.endedBy == 0) {
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(left.size(), static_cast<std::size_t>(keys + 1));
  } else {
    EXPECT_LT(left.size(), static_cast<std::size_t>(keys + 1)) << "the signal came too late";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IgnoredAtStart,
    testing::Values(StartSignals{"SigintIgnored", {SIGINT}, SIGINT, 0},
                    StartSignals{"Nohup", {SIGHUP}, SIGHUP, 0},
                    StartSignals{"SigintIgnoredSigtermHandled", {SIGINT}, SIGTERM, SIGTERM},
                    StartSignals{"NothingIgnored", {}, SIGHUP, SIGHUP}),
    [](const testing::TestParamInfo<StartSignals>& info) { return std::string(info.param.name); });

// The console report, the help and the version are documented outputs:
// lost to a full disk, each fails the run with one line naming it, while the
// picture is still written.
struct LostReport {
  std::vector<std::string> args;
  std::vector<std::string> files;
  std::string lost;
};

class LostReports : public RenderOutputs, public testing::WithParamInterface<LostReport> {};

TEST_P(LostReports, FailTheRun) {
  RunSettings settings;
  settings.stdoutPath = "/dev/full";
  const RenderRun r = runRenderer(GetParam().args, dir.path(), settings);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadrivue-render: cannot write " + GetParam().lost + " to standard output\n");
  EXPECT_EQ(directoryEntries(dir.path()), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(Table, LostReports,
                         testing::Values(LostReport{{}, {"quadrivue.png"}, "the console report"},
                                         LostReport{{"--keys", "r", "--frames"},
                                                    {"quadrivue-000.png", "quadrivue-001.png"},
                                                    "the console report"},
                                         LostReport{{"--help"}, {}, "the help text"},
                                         LostReport{{"--version"}, {}, "the version"}));

}  // namespace
