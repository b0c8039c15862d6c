// The real quadrivue-render, run as a user runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "directory_entries.h"
#include "headless/quadrivue_version.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

const char* const kReaderMissing[] = {
    "Start Read Special Files ",
    "PROBLEM WITH AFFINE FILE!!! tovTrans1A.txt",
};

// The first frame with the start values of every setting.
const char* const kStartFrame[] = {
    "           Start Draw           ",
    "Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)",
    "Q 3D Projection (x,y,z) (-6 , 0 , 0)",
    "Eye (x,y,z)  -1.6    5     2",
    "GLOBAL STEP 0",
    "Gipermeridian #1 of 15",
    "-----------End Draw-----------",
    "==============================",
};

class RenderCli : public testing::Test {
 protected:
  TempDir dir{"quadrivue-render-cli"};

  RenderRun run(const std::vector<std::string>& args, long fileSizeLimit = 0) {
    RenderRun r = runRenderer(args, dir.path(), fileSizeLimit);
    EXPECT_TRUE(r.ran) << "the renderer did not run to its end";
    return r;
  }

  std::vector<std::string> files() const { return directoryEntries(dir.path()); }
};

TEST_F(RenderCli, WithoutAFileDrawsTheUntransformedFigureAsTheViewerDoes) {
  const RenderRun r = run({});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected(std::begin(kReaderMissing), std::end(kReaderMissing));
  expected.insert(expected.end(), std::begin(kStartFrame), std::end(kStartFrame));
  EXPECT_EQ(linesOf(r.out), expected);
  EXPECT_EQ(files(), std::vector<std::string>{"quadrivue.png"});
  RgbImage image;
  ASSERT_TRUE(readPng(dir.path() + "/quadrivue.png", image));
  EXPECT_EQ(image.width, 800);
  EXPECT_EQ(image.height, 600);
  // The corner is background: the clear colour, white.
  EXPECT_EQ(image.at(0, 0).r, 255);
  EXPECT_EQ(image.at(0, 0).g, 255);
  EXPECT_EQ(image.at(0, 0).b, 255);
}

TEST_F(RenderCli, FramesAreTheStartAndOnePictureAfterEachKeyAndDrag) {
  const RenderRun r = run({"--keys", "rc", "--orbit", "40,0", "--frames", "--out", "anim.png"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(files(), (std::vector<std::string>{"anim-000.png", "anim-001.png", "anim-002.png",
                                               "anim-003.png"}));
  int frames = 0;
  for (const std::string& line : linesOf(r.out)) frames += line == kStartFrame[0] ? 1 : 0;
  EXPECT_EQ(frames, 4);
  // 'c' takes the axes and the overlay away, so frames 1 and 2 differ; the
  // orbit turns the figure, so frames 2 and 3 do.
  RgbImage one, two, three;
  ASSERT_TRUE(readPng(dir.path() + "/anim-001.png", one));
  ASSERT_TRUE(readPng(dir.path() + "/anim-002.png", two));
  ASSERT_TRUE(readPng(dir.path() + "/anim-003.png", three));
  EXPECT_NE(one.rgb, two.rgb);
  EXPECT_NE(two.rgb, three.rgb);
}

TEST_F(RenderCli, HelpGoesToStandardOutput) {
  const RenderRun r = run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("Usage: quadrivue-render", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(files().empty());
}

// Neither needs a display: both answer with DISPLAY unset and no server.
TEST_F(RenderCli, HelpAndVersionNeedNoDisplay) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  const RenderRun help = run({"-h"});
  const RenderRun version = run({"--version"});
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(linesOf(help.out).at(0), "Usage: quadrivue-render [OPTIONS] [COLLECTION]");
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("quadrivue-render ") + kQuadrivueVersion + "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(files().empty());
}

// The video plugin is looked for beside the program's own file and nowhere
// else: a copy of the program without it draws PNGs, and refuses a video
// before anything is drawn, naming the one place it looked.
TEST_F(RenderCli, AVideoNeedsThePluginBesideTheProgram) {
  ASSERT_EQ(mkdir((dir.path() + "/bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir.path() + "/work").c_str(), 0755), 0);
  const std::string program = dir.path() + "/bin/quadrivue-render";
  ASSERT_TRUE(dir.write("bin/quadrivue-render", readFile(QUADRIVUE_RENDER_BINARY)));
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string work = dir.path() + "/work";

  const ProgramRun video = runToEnd(program, {"--video", "v.mp4"}, work, 0, 60.0);
  ASSERT_TRUE(video.ended && WIFEXITED(video.status));
  EXPECT_EQ(WEXITSTATUS(video.status), 2);
  EXPECT_EQ(video.out, "");
  EXPECT_EQ(video.err, "quadrivue-render: cannot write v.mp4: the video plugin cannot be loaded: " +
                           dir.path() +
                           "/bin/../lib/quadrivue/quadrivue-render-video.so: No such file or "
                           "directory\n");
  EXPECT_TRUE(directoryEntries(work).empty());

  const ProgramRun picture = runToEnd(program, {"--out", "a.png"}, work, 0, 60.0);
  ASSERT_TRUE(picture.ended && WIFEXITED(picture.status));
  EXPECT_EQ(WEXITSTATUS(picture.status), 0) << picture.err;
  EXPECT_EQ(directoryEntries(work), std::vector<std::string>{"a.png"});
}

// The plugin is checked before it is loaded: what lies at its place must be
// a regular file, opened without waiting (a FIFO is refused at once), with
// the very bytes the renderer was built with. Anything else is refused
// before anything is drawn and none of its code runs: a shared object that
// passes for the plugin by name, symbol and interface number would leave a
// mark from its constructor. A copy of the plugin itself is taken.
struct PluginCase {
  const char* name;
  std::function<bool(const std::string&)> make;  // the file at the plugin's place
  const char* reason;                            // "" when it is taken
};

class PluginAtItsPlace : public RenderCli, public testing::WithParamInterface<PluginCase> {};

TEST_P(PluginAtItsPlace, IsCheckedBeforeItIsLoaded) {
  for (const char* sub : {"/bin", "/lib", "/lib/quadrivue", "/work"}) {
    ASSERT_EQ(mkdir((dir.path() + sub).c_str(), 0755), 0);
  }
  const std::string program = dir.path() + "/bin/quadrivue-render";
  ASSERT_TRUE(dir.write("bin/quadrivue-render", readFile(QUADRIVUE_RENDER_BINARY)));
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string plugin = dir.path() + "/lib/quadrivue/quadrivue-render-video.so";
  ASSERT_TRUE(GetParam().make(plugin));
  const std::string mark = dir.path() + "/loaded";
  setenv("QUADRIVUE_FOREIGN_PLUGIN_MARK", mark.c_str(), 1);
  const ProgramRun video =
      runToEnd(program, {"--keys", ">", "--video", "v.gif"}, dir.path() + "/work", 0, 60.0);
  unsetenv("QUADRIVUE_FOREIGN_PLUGIN_MARK");
  ASSERT_TRUE(video.ended && WIFEXITED(video.status)) << "wait status " << video.status;
  EXPECT_NE(access(mark.c_str(), F_OK), 0) << "a foreign plugin's code ran";
  if (std::string(GetParam().reason).empty()) {
    EXPECT_EQ(WEXITSTATUS(video.status), 0) << video.err;
    EXPECT_EQ(directoryEntries(dir.path() + "/work"), std::vector<std::string>{"v.gif"});
    return;
  }
  EXPECT_EQ(WEXITSTATUS(video.status), 2);
  EXPECT_EQ(video.out, "");
  EXPECT_EQ(
      video.err,
      "quadrivue-render: cannot write v.gif: the video plugin cannot be loaded: " + dir.path() +
          "/bin/../lib/quadrivue/quadrivue-render-video.so: " + GetParam().reason + "\n");
  EXPECT_TRUE(directoryEntries(dir.path() + "/work").empty());
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

const char kNotOurs[] = "it is not the plugin this renderer was built with (its SHA-256 differs)";

INSTANTIATE_TEST_SUITE_P(
    Table, PluginAtItsPlace,
    testing::Values(
        PluginCase{"ItsOwnBytes",
                   [](const std::string& path) {
                     return writeFile(path, readFile(QUADRIVUE_VIDEO_PLUGIN));
                   },
                   ""},
        PluginCase{"Truncated",
                   [](const std::string& path) {
                     const std::string bytes = readFile(QUADRIVUE_VIDEO_PLUGIN);
                     return writeFile(path, bytes.substr(0, bytes.size() / 2));
                   },
                   kNotOurs},
        // Ours by name, symbol and interface number, as another build's is.
        PluginCase{"AnotherSharedObject",
                   [](const std::string& path) {
                     return writeFile(path, readFile(QUADRIVUE_FOREIGN_PLUGIN));
                   },
                   kNotOurs},
        PluginCase{"AFifo", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; },
                   "it is a FIFO"},
        PluginCase{"ADirectory",
                   [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; },
                   "it is a directory"}),
    [](const testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

// FFmpeg's libraries are loaded by a run that writes a video and by no
// other: the dynamic loader's own account of the files it opened
// (LD_DEBUG=files, one file per process of the run) names libavformat for
// the video alone.
TEST_F(RenderCli, OnlyAVideoLoadsTheVideoLibraries) {
  struct Case {
    std::vector<std::string> args;
    bool loadsFfmpeg;
  };
  const std::vector<Case> cases = {{{"--out", "a.png"}, false},
                                   {{"--keys", ">", "--frames", "--out", "f.png"}, false},
                                   {{"--svg", "a.svg"}, false},
                                   {{"--video", "v.gif"}, true}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string log = dir.path() + "/ld" + std::to_string(i);
    ASSERT_EQ(mkdir(log.c_str(), 0755), 0);
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", (log + "/files").c_str(), 1);
    const RenderRun r = run(cases[i].args);
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    bool ffmpeg = false;
    for (const std::string& name : directoryEntries(log)) {
      ffmpeg = ffmpeg || readFile(log + "/" + name).find("libavformat") != std::string::npos;
    }
    EXPECT_EQ(ffmpeg, cases[i].loadsFfmpeg) << cases[i].args[0];
  }
}

// A FIFO is read once, as a file: the picture is of what its writer wrote.
TEST_F(RenderCli, ReadsACollectionFromAFifo) {
  const std::string fifo = dir.path() + "/pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening for writing waits for the renderer's reader; that is the only
  // open for reading, so everything written reaches it. A reader that went
  // away would fail the write, not end the test.
  const auto pipeHandler = signal(SIGPIPE, SIG_IGN);
  std::thread writer([fifo] {
    std::FILE* stream = std::fopen(fifo.c_str(), "w");
    if (stream == nullptr) return;
    std::fputs("2 0 0 1 0\n", stream);
    std::fclose(stream);
  });
  const RenderRun r = run({"pipe.txt", "--out", "p.png"});
  // A renderer that never read it leaves the writer waiting: open it once
  // for reading so that the thread ends.
  const int unblock = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (unblock >= 0) close(unblock);
  signal(SIGPIPE, pipeHandler);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(linesOf(r.out).at(0), "Start Read Special Files ");
  EXPECT_EQ(linesOf(r.out).back(), "==============================");
  EXPECT_EQ(files(), (std::vector<std::string>{"p.png", "pipe.txt"}));
}

// The camera keeps the eye's distance from the target strictly between 1
// and 550, so a zoom beyond either bound draws its frame and changes
// nothing; the renderer says so on standard error, once the frames are done,
// and ends with status 0. The start is 5.61783 from the target.
TEST_F(RenderCli, AZoomBeyondTheCamerasBoundsIsSaidToChangeNothing) {
  const std::string bounds =
      " changes nothing: the camera keeps the eye between 1 and 550 from "
      "the target, and it is ";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--zoom", "90"}, "--zoom 90" + bounds + "5.61783 away\n"},
      {{"--zoom", "-10000"}, "--zoom -10000" + bounds + "5.61783 away\n"},
      {{"--zoom", "10", "--zoom", "0", "--zoom", "-20"}, ""},
      {{"--zoom", "50", "--zoom", "50", "--zoom", "50", "--keys", "r", "--zoom", "90"},
       "--zoom 50" + bounds + "1.40446 away\nquadrivue-render: --zoom 90" + bounds +
           "1.40446 away\n"},
  };
  for (const auto& [args, said] : cases) {
    SCOPED_TRACE(args.size());
    const RenderRun r = run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, said.empty() ? "" : "quadrivue-render: " + said);
  }
}

// Every refusal: nothing on standard output, one line on standard error,
// a non-zero status, and no file left in the working directory.
struct Refusal {
  std::vector<std::string> args;
  int exitCode;
  std::string message;  // after "quadrivue-render: "
};

class RenderCliRefusal : public RenderCli, public testing::WithParamInterface<Refusal> {};

TEST_P(RenderCliRefusal, IsOneLineAndNothingWritten) {
  ASSERT_TRUE(dir.write("good.txt", "2 0 0 1 0\n"));
  ASSERT_EQ(mkdir((dir.path() + "/adir").c_str(), 0755), 0);
  const RenderRun r = run(GetParam().args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quadrivue-render: " + GetParam().message + "\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"adir", "good.txt"}));
  EXPECT_TRUE(directoryEntries(dir.path() + "/adir").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderCliRefusal,
    testing::Values(
        Refusal{{"--bogus"}, 2, "unknown option '--bogus' (see --help)"},
        Refusal{{"--orbit", "3"}, 2, "--orbit expects DX,DY in pixels, not '3'"},
        Refusal{{"--zoom"}, 2, "option --zoom needs a value"},
        Refusal{{"good.txt", "other.txt"},
                2,
                "more than one collection path: 'good.txt' and 'other.txt'"},
        Refusal{{"missing.txt"},
                1,
                "cannot open collection file missing.txt: No such file or directory"},
        Refusal{{"adir"}, 1, "cannot open collection file adir: it is a directory"},
        Refusal{{"good.txt", "--out", "nowhere/x.png"},
                1,
                "cannot write in directory nowhere: No such file or directory"},
        Refusal{{"good.txt", "--out", "adir"}, 1, "cannot write adir: it is a directory"},
        Refusal{{"--frames", "--keys", "r", "--out", "nowhere/a.png"},
                1,
                "cannot write in directory nowhere: No such file or directory"},
        Refusal{{"--video", "clip.avi"},
                2,
                "--video expects a file name ending in .mp4, .webm or .gif, not "
                "'clip.avi'"},
        Refusal{{"--video", "clip.mp4", "--fps", "0"},
                2,
                "--fps expects a whole number from 1 to 120, not '0'"},
        Refusal{
            {"good.txt", "--scale", "0"}, 2, "--scale expects a whole number from 1 to 4, not '0'"},
        Refusal{{"good.txt", "--scale", "5", "--video", "v.mp4"},
                2,
                "--scale expects a whole number from 1 to 4, not '5'"},
        Refusal{{"--scale", "x", "--out", "a.png"},
                2,
                "--scale expects a whole number from 1 to 4, not 'x'"},
        Refusal{{"--frames", "--scale", "2.5"},
                2,
                "--scale expects a whole number from 1 to 4, not '2.5'"},
        Refusal{{"--mesh", "m.stl", "--tube", "-1"},
                2,
                "--tube expects a radius in scene units, above 0 and at most 1000000, not '-1'"},
        Refusal{{"good.txt", "--mesh", "nowhere/a.obj"},
                1,
                "cannot write in directory nowhere: No such file or directory"},
        Refusal{{"good.txt", "--svg", "nowhere/a.svg", "--out", "a.png"},
                1,
                "cannot write in directory nowhere: No such file or directory"}));

// A name or a word with a control character in it stays on the one line, and
// no escape sequence reaches the terminal: it is quoted as the shell and ls
// quote it, $'...'. The collection's own diagnostics do the same.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, RenderCliRefusal,
    testing::Values(
        Refusal{{"--video", "/nonexist\ndir/x.mp4"},
                1,
                "cannot write in directory $'/nonexist\\ndir': No such file or directory"},
        Refusal{{"good.txt", "--out", "no\nwhere/x.png"},
                1,
                "cannot write in directory $'no\\nwhere': No such file or directory"},
        Refusal{{"\x1b[2J\x1b[31m.txt"},
                1,
                "cannot open collection file $'\\033[2J\\033[31m.txt': No such file or "
                "directory"},
        Refusal{{"--bogus\r"}, 2, "unknown option $'--bogus\\r' (see --help)"},
        Refusal{{"--orbit", "3\n4"}, 2, "--orbit expects DX,DY in pixels, not $'3\\n4'"},
        Refusal{{"--zoom", "\t9"}, 2, "--zoom expects a whole percentage, not $'\\t9'"},
        Refusal{{"good.txt", "it's\n.txt"},
                2,
                "more than one collection path: 'good.txt' and $'it\\'s\\n.txt'"},
        Refusal{{"--video", "clip\n.avi"},
                2,
                "--video expects a file name ending in .mp4, .webm or .gif, not $'clip\\n.avi'"},
        Refusal{{"--video", "c.mp4", "--fps", "1\n"},
                2,
                "--fps expects a whole number from 1 to 120, not $'1\\n'"},
        Refusal{{"--svg", "a\nb.svg", "--pdf", "a\nb.svg"},
                2,
                "--svg and --pdf name the same file $'a\\nb.svg'"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::to_string(info.index); });

// The output cannot be written after the frame was drawn (the disk is full):
// the report was given, the failure is one line, the older picture stays.
// The cap lets Xvfb write its compiled keymap (about 16 KB) but not the
// picture with the grid (about 26 KB).
TEST_F(RenderCli, AFailedWriteKeepsTheOlderPictureAndLeavesNoPiece) {
  ASSERT_TRUE(dir.write("out.png", "the old picture"));
  const RenderRun r = run({"--keys", "x", "--out", "out.png"}, 20 * 1024);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadrivue-render: cannot write out.png: File too large\n");
  EXPECT_EQ(linesOf(r.out).back(), "==============================");
  EXPECT_EQ(readFile(dir.path() + "/out.png"), "the old picture");
  EXPECT_EQ(files(), std::vector<std::string>{"out.png"});
}

// Every writer on a full disk: its failure is the renderer's one line with
// the write's reason, and nothing that a library prints itself (libxml2's
// "I/O error" lines); the old file stays, and nothing else is left. The cap
// lets Xvfb write its compiled keymap (12,368 bytes here) but not the
// smallest of these, the SVG with the grid (15.5 KB).
struct WriterCase {
  const char* option;
  const char* name;
};

class FullDisk : public RenderCli, public testing::WithParamInterface<WriterCase> {};

TEST_P(FullDisk, EachWriterSaysWhyInALineOfItsOwn) {
  const std::string name = GetParam().name;
  ASSERT_TRUE(dir.write(name, "the old file"));
  const RenderRun r = run({"--keys", "x", GetParam().option, name}, 14 * 1024);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadrivue-render: cannot write " + name + ": File too large\n");
  EXPECT_EQ(readFile(dir.path() + "/" + name), "the old file");
  EXPECT_EQ(files(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FullDisk,
    testing::Values(WriterCase{"--svg", "out.svg"}, WriterCase{"--pdf", "out.pdf"},
                    WriterCase{"--eps", "out.eps"}, WriterCase{"--mesh", "out.stl"},
                    WriterCase{"--mesh", "out.obj"}, WriterCase{"--mesh", "out.glb"}),
    [](const testing::TestParamInfo<WriterCase>& info) {
      return std::string(info.param.name).substr(4);
    });

}  // namespace
