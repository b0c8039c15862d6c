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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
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

// Two outputs that reach one file, by whatever names: refused with status 2
// and one line before anything is drawn, the directory as it was. A case
// for every pair of outputs, and for each way two names meet: "./", a
// symbolic link to the file, a linked directory (d2 -> .), an absolute
// path, "sub/..", a hard link, a frame's name. "$D" stands for the
// directory's absolute path.
struct SameFile {
  const char* name;
  // Made first, in order: "file NAME", "dir NAME", "link NAME TARGET",
  // "hardlink NAME TARGET".
  std::vector<std::string> made;
  std::vector<std::string> args;
  std::string message;  // after "quadrivue-render: "
};

class OutputsOfOneFile : public RenderOutputs, public testing::WithParamInterface<SameFile> {
 protected:
  std::string expand(std::string text) const {
    for (std::size_t at = text.find("$D"); at != std::string::npos; at = text.find("$D", at))
      text.replace(at, 2, dir.path());
    return text;
  }

  bool make(const std::string& step) const {
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= step.size();) {
      const std::size_t space = std::min(step.find(' ', at), step.size());
      words.push_back(step.substr(at, space - at));
      at = space + 1;
    }
    if (words[0] == "file") return dir.write(words[1], "old " + words[1]);
    if (words[0] == "dir") return mkdir(at(words[1]).c_str(), 0755) == 0;
    if (words[0] == "link") return symlink(words[2].c_str(), at(words[1]).c_str()) == 0;
    if (words[0] == "hardlink") return link(at(words[2]).c_str(), at(words[1]).c_str()) == 0;
    return false;
  }
};

TEST_P(OutputsOfOneFile, AreRefusedBeforeAnythingIsDrawn) {
  const SameFile& c = GetParam();
  for (const std::string& step : c.made) ASSERT_TRUE(make(step)) << step;
  const std::vector<std::string> before = snapshot(dir.path());
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(expand(arg));

  const RenderRun r = runRenderer(args, dir.path());
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadrivue-render: " + expand(c.message) + "\n");
  EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputsOfOneFile,
    testing::Values(SameFile{"SvgPdfOneName",
                             {},
                             {"--svg", "a.svg", "--out", "x.png", "--pdf", "a.svg"},
                             "--svg and --pdf name the same file a.svg"},
                    SameFile{"OutVideoOneName",
                             {},
                             {"--out", "v.gif", "--video", "v.gif"},
                             "--out and --video name the same file v.gif"},
                    // The mesh's material library is a file of the run too.
                    SameFile{"SvgMeshMaterialsOneName",
                             {},
                             {"--mesh", "v.obj", "--svg", "v.mtl"},
                             "--svg and the .mtl of --mesh name the same file v.mtl"},
                    SameFile{"OutSvgDotSlash",
                             {},
                             {"--out", "a.png", "--svg", "./a.png"},
                             "--out a.png and --svg ./a.png name the same file"},
                    SameFile{"OutPdfSymlink",
                             {"file a.png", "link l.png a.png"},
                             {"--out", "a.png", "--pdf", "l.png"},
                             "--out a.png and --pdf l.png name the same file"},
                    SameFile{"OutEpsLinkedDirectory",
                             {"link d2 ."},
                             {"--out", "a.png", "--eps", "d2/a.png"},
                             "--out a.png and --eps d2/a.png name the same file"},
                    SameFile{"OutVideo",
                             {},
                             {"--out", "x.gif", "--video", "./x.gif"},
                             "--out x.gif and --video ./x.gif name the same file"},
                    SameFile{"OutSvgAbsoluteExisting",
                             {"file a.png"},
                             {"--out", "a.png", "--svg", "$D/a.png"},
                             "--out a.png and --svg $D/a.png name the same file"},
                    SameFile{"OutSvgParentOfSub",
                             {"dir sub"},
                             {"--out", "a.png", "--svg", "sub/../a.png"},
                             "--out a.png and --svg sub/../a.png name the same file"},
                    SameFile{"FrameSvg",
                             {},
                             {"--keys", ">", "--frames", "--out", "a.png", "--svg", "a-001.png"},
                             "the frame and --svg name the same file a-001.png"},
                    SameFile{"FramePdfDotSlash",
                             {},
                             {"--frames", "--out", "a.png", "--pdf", "./a-000.png"},
                             "the frame a-000.png and --pdf ./a-000.png name the same file"},
                    SameFile{"FrameEpsParentOfSub",
                             {"dir sub"},
                             {"--frames", "--out", "a.png", "--eps", "sub/../a-000.png"},
                             "the frame a-000.png and --eps sub/../a-000.png name the same file"},
                    SameFile{"FrameVideoSymlink",
                             {"file a-000.png", "link v.gif a-000.png"},
                             {"--frames", "--out", "a.png", "--video", "v.gif"},
                             "the frame a-000.png and --video v.gif name the same file"},
                    SameFile{"FrameFrameSymlink",
                             {"file a-001.png", "link a-002.png a-001.png"},
                             {"--keys", ">>", "--frames", "--out", "a.png"},
                             "the frame a-001.png and the frame a-002.png name the same file"},
                    SameFile{"SvgPdfAbsolute",
                             {},
                             {"--svg", "s.svg", "--pdf", "$D/s.svg"},
                             "--svg s.svg and --pdf $D/s.svg name the same file"},
                    SameFile{"SvgEpsLinkedDirectory",
                             {"link d2 ."},
                             {"--svg", "s.svg", "--eps", "d2/s.svg"},
                             "--svg s.svg and --eps d2/s.svg name the same file"},
                    SameFile{"SvgVideo",
                             {},
                             {"--svg", "v.gif", "--video", "./v.gif"},
                             "--svg v.gif and --video ./v.gif name the same file"},
                    SameFile{"PdfEpsHardLink",
                             {"file p.pdf", "hardlink h.eps p.pdf"},
                             {"--pdf", "p.pdf", "--eps", "h.eps"},
                             "--pdf p.pdf and --eps h.eps name the same file"},
                    SameFile{"PdfVideoParentOfSub",
                             {"dir sub"},
                             {"--pdf", "v.mp4", "--video", "sub/../v.mp4"},
                             "--pdf v.mp4 and --video sub/../v.mp4 name the same file"},
                    SameFile{"EpsVideoSymlink",
                             {"file v.webm", "link l.webm v.webm"},
                             {"--eps", "v.webm", "--video", "l.webm"},
                             "--eps v.webm and --video l.webm name the same file"},
                    SameFile{"OutMeshSymlink",
                             {"file a.stl", "link l.stl a.stl"},
                             {"--out", "a.stl", "--mesh", "l.stl"},
                             "--out a.stl and --mesh l.stl name the same file"},
                    SameFile{"FrameMeshSymlink",
                             {"file a-000.png", "link m.glb a-000.png"},
                             {"--frames", "--out", "a.png", "--mesh", "m.glb"},
                             "the frame a-000.png and --mesh m.glb name the same file"},
                    SameFile{"PdfMeshMaterialsLinkedDirectory",
                             {"link d2 ."},
                             {"--pdf", "m.mtl", "--mesh", "d2/m.obj"},
                             "--pdf m.mtl and the .mtl of --mesh d2/m.mtl name the same file"},
                    SameFile{"SvgMeshMaterials",
                             {},
                             {"--svg", "m.mtl", "--mesh", "./m.obj"},
                             "--svg m.mtl and the .mtl of --mesh ./m.mtl name the same file"},
                    SameFile{"VideoMeshParentOfSub",
                             {"dir sub", "file v.glb", "link v.gif v.glb"},
                             {"--video", "v.gif", "--mesh", "sub/../v.glb"},
                             "--video v.gif and --mesh sub/../v.glb name the same file"},
                    // Each name is quoted on its own, and the line stays one line.
                    SameFile{"NamesWithANewline",
                             {},
                             {"--out", "n\nl.png", "--svg", "./n\nl.png"},
                             "--out $'n\\nl.png' and --svg $'./n\\nl.png' name the same file"}),
    [](const testing::TestParamInfo<SameFile>& info) { return std::string(info.param.name); });

// Names that only look alike are two files, and both are written.
TEST_F(RenderOutputs, NamesThatLookAlikeButAreTwoFilesAreBothWritten) {
  ASSERT_EQ(mkdir(at("d2").c_str(), 0755), 0);
  const RenderRun r = runRenderer({"--out", "a.png", "--svg", "d2/a.png"}, dir.path());
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  RgbImage image;
  EXPECT_TRUE(readPng(at("a.png"), image));
  EXPECT_EQ(readFile(at("d2/a.png")).substr(0, 5), "<?xml");
}

// A replaced picture is on the disk before it takes its name, and the name
// after the rename, as strace sees the renderer's calls: each output's
// temporary file is synced, then renamed over its target, then the target's
// directory is synced. The umask is read, never set.
TEST_F(RenderOutputs, AFileIsSyncedBeforeItsRenameAndItsDirectoryAfter) {
  ASSERT_TRUE(dir.write("a.png", "old"));
  ASSERT_EQ(mkdir(at("sub").c_str(), 0755), 0);
  const std::string log = at("sub/strace.log");
  const ProgramRun run =
      runToEnd("/usr/bin/strace",
               {"-f", "-y", "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,umask",
                "-o", log, QUADRIVUE_RENDER_BINARY, "--out", "a.png", "--svg", "sub/b.svg"},
               dir.path(), 0, 60.0);
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
  const std::vector<std::string> calls = linesOf(readFile(log));
  char* real = realpath(dir.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string where(real);
  std::free(real);

  for (const auto& [target, directory] : std::vector<std::pair<std::string, std::string>>{
           {"a.png", where}, {"sub/b.svg", where + "/sub"}}) {
    SCOPED_TRACE(target);
    // PID rename("TEMPORARY", "TARGET")  = 0, or the old file kept until
    // the run's last output is in place:
    // PID renameat2(AT_FDCWD<DIR>, "TEMPORARY", AT_FDCWD<DIR>, "TARGET", RENAME_EXCHANGE) = 0
    const std::string renamed = ", \"" + target + "\")";
    const std::string exchanged = ", \"" + target + "\", RENAME_EXCHANGE)";
    const auto rename = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.find("rename") != std::string::npos &&
             (call.find(renamed) != std::string::npos ||
              call.find(exchanged) != std::string::npos) &&
             call.substr(call.size() - 4) == " = 0";
    });
    ASSERT_NE(rename, calls.end()) << readFile(log);
    const std::size_t open = rename->find('"') + 1;
    const std::string temporary = rename->substr(open, rename->find('"', open) - open);
    const std::string base = temporary.substr(temporary.rfind('/') + 1);
    ASSERT_EQ(base.substr(0, 1), ".");
    const auto syncedFile = std::find_if(calls.begin(), rename, [&](const std::string& call) {
      return call.find("fsync(") != std::string::npos &&
             call.find("<" + directory + "/" + base + ">)") != std::string::npos &&
             call.substr(call.size() - 4) == " = 0";
    });
    EXPECT_NE(syncedFile, rename) << "no fsync of " << base << " before its rename";
    const auto syncedDirectory = std::find_if(rename, calls.end(), [&](const std::string& call) {
      return call.find("fsync(") != std::string::npos &&
             call.find("<" + directory + ">)") != std::string::npos &&
             call.substr(call.size() - 4) == " = 0";
    });
    EXPECT_NE(syncedDirectory, calls.end()) << "no fsync of " << directory << " after the rename";
  }
  // The renderer's own calls, by the pid of its renames (its X server sets
  // a umask of its own).
  const auto rename = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
    return call.find(" rename") != std::string::npos;
  });
  ASSERT_NE(rename, calls.end());
  const std::string renderer = rename->substr(0, rename->find(' ') + 1);
  for (const std::string& call : calls) {
    if (call.compare(0, renderer.size(), renderer) != 0) continue;
    EXPECT_EQ(call.find("umask("), std::string::npos) << call;
  }
}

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

// A frame that cannot be written once the run is under way (here its name
// has become a directory meanwhile) ends the run there: the report stops
// with that frame's, the frames before it are left whole, one line says why.
TEST_F(RenderOutputs, AFrameThatCannotBeWrittenEndsTheReportThere) {
  RunSettings settings;
  settings.signal = SIGCONT;  // ends nothing; only the moment is wanted
  const std::string path = dir.path();
  settings.signalWhen = [path] {
    for (const std::string& name : directoryEntries(path)) {
      if (name == "anim-001.png") return mkdir((path + "/anim-150.png").c_str(), 0755) == 0;
    }
    return false;
  };
  const RenderRun r = runRenderer(
      {"--keys", std::string(200, 'x'), "--frames", "--out", "anim.png"}, path, settings);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadrivue-render: cannot write anim-150.png: it is a directory\n");
  const std::vector<std::string> lines = linesOf(r.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kStartLine), 151);
  EXPECT_EQ(lines.back(), kRule);
  const std::vector<std::string> left = directoryEntries(path);
  ASSERT_EQ(left.size(), 151u);
  for (std::size_t i = 0; i < 150; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "anim-%03zu.png", i);
    EXPECT_EQ(left[i], name);
  }
}

// The same with a refused zoom right after the frame that fails, drawn
// while that frame's file is still to be written: its note is not said, as
// its frame was never reported.
TEST_F(RenderOutputs, AZoomAfterTheFrameThatFailsIsNotNoted) {
  RunSettings settings;
  settings.signal = SIGCONT;
  const std::string path = dir.path();
  settings.signalWhen = [path] {
    for (const std::string& name : directoryEntries(path)) {
      if (name == "anim-001.png") return mkdir((path + "/anim-150.png").c_str(), 0755) == 0;
    }
    return false;
  };
  const RenderRun r = runRenderer({"--keys", std::string(150, 'x'), "--zoom", "90", "--keys",
                                   std::string(49, 'x'), "--frames", "--out", "anim.png"},
                                  path, settings);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadrivue-render: cannot write anim-150.png: it is a directory\n");
  const std::vector<std::string> lines = linesOf(r.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kStartLine), 151);
  EXPECT_EQ(directoryEntries(path).size(), 151u);
}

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

// A process's field from /proc/PID/stat (after the command's closing
// parenthesis: 0 the state, 1 the parent's pid), or "" when it is gone.
std::string statField(pid_t pid, int field) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return "";
  std::vector<std::string> fields;
  std::size_t at = end + 2;
  while (at < stat.size() && static_cast<int>(fields.size()) <= field) {
    const std::size_t space = stat.find(' ', at);
    fields.push_back(stat.substr(at, space - at));
    at = space == std::string::npos ? stat.size() : space + 1;
  }
  return static_cast<int>(fields.size()) > field ? fields[field] : "";
}

// The X server of a renderer that this test process started, or 0.
pid_t renderersServer() {
  for (const std::string& name : directoryEntries("/proc")) {
    const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
    if (pid <= 0 || readFile("/proc/" + name + "/comm") != "Xvfb\n") continue;
    const pid_t parent = static_cast<pid_t>(std::atoi(statField(pid, 1).c_str()));
    if (parent > 0 && std::atoi(statField(parent, 1).c_str()) == getpid()) return pid;
  }
  return 0;
}

// Whether a process is gone (or dead and not yet reaped) within 5 seconds.
bool endsSoon(pid_t pid) {
  for (int k = 0; k < 500; ++k) {
    const std::string state = statField(pid, 0);
    if (state.empty() || state == "Z" || state == "X") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A signal in the middle of a video, whichever of those that end a process
// by default: the renderer ends by it, and neither the video, nor its
// temporary file, nor the private X server is left.
class SignalDuringAVideo : public RenderOutputs, public testing::WithParamInterface<int> {};

TEST_P(SignalDuringAVideo, LeavesNothing) {
  RunSettings settings;
  settings.signal = GetParam();
  settings.stdoutPath = at("report.txt");
  pid_t server = 0;
  // Sent once ten frames have been reported, while the video is written.
  settings.signalWhen = [this, &server] {
    if (server == 0) server = renderersServer();
    const std::vector<std::string> lines = linesOf(readFile(at("report.txt")));
    return server != 0 && std::count(lines.begin(), lines.end(), kStartLine) >= 10;
  };
  const RenderRun r =
      runRenderer({"--keys", std::string(400, 'x'), "--video", "clip.mp4"}, dir.path(), settings);
  ASSERT_TRUE(r.ran) << "it did not end";
  EXPECT_EQ(r.signal, GetParam());
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = linesOf(readFile(at("report.txt")));
  EXPECT_LT(std::count(lines.begin(), lines.end(), kStartLine), 401) << "the signal came too late";
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"report.txt"});
  ASSERT_NE(server, 0);
  EXPECT_TRUE(endsSoon(server)) << "the X server " << server << " is left";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAVideo,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1,
                                         SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                         SIGRTMIN + 3),
                         [](const testing::TestParamInfo<int>& info) {
                           if (info.param >= SIGRTMIN) {
                             return "SIGRTMIN" + std::to_string(info.param - SIGRTMIN);
                           }
                           return std::string("SIG") + sigabbrev_np(info.param);
                         });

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
                    StartSignals{"SigusrAndSigquitIgnored", {SIGUSR1, SIGQUIT}, SIGUSR1, 0},
                    StartSignals{"SigalrmIgnored", {SIGALRM}, SIGALRM, 0},
                    StartSignals{"SigusrIgnoredSigusr2Handled", {SIGUSR1}, SIGUSR2, SIGUSR2},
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
