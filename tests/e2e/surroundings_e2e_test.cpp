// Both desktop programs in hostile surroundings: started with standard
// streams closed, on a collection whose record count runs away, on a
// directory or a FIFO in place of the collection file, and the viewer with
// its window destroyed by another client. The faults found here were hangs,
// so every run has a time limit.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "directory_entries.h"
#include "viewer_fixture.h"
#include "x_session.h"

namespace {

// Far beyond a sound run even under the sanitizers; a runaway count took
// minutes, a closed standard output for ever.
constexpr double kLimit = 30.0;

const char kCollection[] = "tovTrans1A.txt";
const char kExample[] = "2 0 0 1\n3\n1 2 1 1 1 1\n3 30 1 0 0 0 0 0\n5 1 0 0 0 0.5\n";
const char kExampleEcho[] =
    "Start Read Special Files \n"
    "File Affine Collection tovTrans1A.txt read successfull!\n"
    "Projection Vector (x,y,z,q) 2 0 0 1\n"
    "Number Affine  3\n"
    "----- Affine#1 Type 1 Parameters: 2 1 1 1 1\n"
    "----- Affine#2 Type 3 Parameters: 30 1 0 0 0 0 0\n"
    "----- Affine#3 Type 5 Parameters: 1 0 0 0 0.5\n"
    "Finish Read Special Files \n"
    "===========================\n";
const char kMissingEcho[] =
    "Start Read Special Files \n"
    "PROBLEM WITH AFFINE FILE!!! tovTrans1A.txt\n";

bool exitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The report with each run of identical frames kept once: the window system
// may have the viewer draw its start more than once.
std::string distinctFrames(const std::string& report) {
  const std::string rule = std::string(kRule) + "\n";
  std::string result;
  std::string last;
  std::size_t start = 0;
  for (std::size_t end = report.find(rule); end != std::string::npos;
       start = end + rule.size(), end = report.find(rule, start)) {
    const std::string part = report.substr(start, end + rule.size() - start);
    if (part != last) result += part;
    last = part;
  }
  return result + report.substr(start);
}

// Opens the FIFO for writing once a reader has it open, writes `text` and
// closes it; false when no reader came within the limit.
bool feedFifo(const std::string& path, const std::string& text) {
  const time_t deadline = time(nullptr) + static_cast<time_t>(kLimit);
  int fd;
  while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
    if (errno != ENXIO || time(nullptr) > deadline) return false;
    usleep(2000);
  }
  fcntl(fd, F_SETFL, 0);
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// One way the viewer's window can end.
struct EndCase {
  const char* name;
  bool (XSession::*end)();
};

// Where the viewer's standard output goes besides a file of the test's.
enum class Output { kCaptured, kFullDisk };

// The viewer in `dir` (standard output and error captured in `capture`),
// up to its first frame when its report can be read, and its window found.
// On a full disk (/dev/full) nothing of the report can be read back.
void startViewer(XSession& session, const TempDir& dir, const TempDir& capture,
                 int closedStreams = 0, Output output = Output::kCaptured) {
  ASSERT_EQ(XSession::missingTools(), "");
  ASSERT_TRUE(session.startServer()) << session.lastError();
  const std::string stdoutPath = capture.path() + "/stdout.txt";
  if (output == Output::kFullDisk) {
    ASSERT_EQ(symlink("/dev/full", stdoutPath.c_str()), 0);
  }
  ASSERT_TRUE(session.launch(QUADRIVUE_BINARY, {}, dir.path(), stdoutPath, closedStreams))
      << session.lastError();
  if ((closedStreams & kStandardOutput) == 0 && output == Output::kCaptured) {
    ASSERT_TRUE(session.waitForLine(kRule, 1, kLimit)) << session.lastError();
  }
  ASSERT_TRUE(session.findWindow(kTitle, kLimit)) << session.lastError();
}

// Destroys the window as another client would (or ends it by `end`); the
// viewer must end as a close ends it, with `code`.
void expectEndOnDestroy(XSession& session, bool (XSession::*end)() = &XSession::destroyWindow,
                        int code = 0) {
  ASSERT_TRUE((session.*end)()) << session.lastError();
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status, kLimit)) << session.lastError();
  EXPECT_TRUE(exitedWith(status, code))
      << "wait status " << status << ": " << session.errorOutput();
}

// ---------------------------------------------------------------------------
// Closed standard streams: a closed descriptor 1 used to become the X
// connection, and the console report stalled the programs in the buffer
// swap with a black window.

struct ClosedCase {
  const char* name;
  int closed;
};

const std::vector<ClosedCase> kClosedCases = {
    {"standard input", kStandardInput},
    {"standard output", kStandardOutput},
    {"standard error", kStandardError},
    {"all three", kStandardInput | kStandardOutput | kStandardError},
};

bool sameImage(const RgbImage& a, const RgbImage& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The viewer's picture after 'r' and one key without an action (whose frame,
// once reported, means the 'r' frame is on screen).
struct ViewerPicture {
  std::string report;
  std::string errors;
  RgbImage image;
};

// How the viewer ends: by `end`, with exit code `code`.
struct ViewerEnd {
  bool (XSession::*end)() = &XSession::destroyWindow;
  int code = 0;
};

void viewerAfterKey(int closed, const RgbImage* expected, ViewerPicture& picture,
                    Output output = Output::kCaptured, ViewerEnd end = ViewerEnd()) {
  TempDir dir("quadrivue-closed");
  TempDir capture("quadrivue-capture");
  ASSERT_TRUE(dir.write(kCollection, kExample));
  XSession session;
  ASSERT_NO_FATAL_FAILURE(startViewer(session, dir, capture, closed, output));
  const bool readable = (closed & kStandardOutput) == 0 && output == Output::kCaptured;
  // Without its first frame to wait for, the window may not be mapped yet;
  // until it is, it cannot take the focus.
  const time_t mapped = time(nullptr) + static_cast<time_t>(kLimit);
  while (!session.focusWindow() && time(nullptr) <= mapped) usleep(10000);
  ASSERT_TRUE(session.focusWindow()) << session.lastError();
  const int before = readable ? session.countLine(kRule) : 0;
  ASSERT_TRUE(session.keys({"r", "z"})) << session.lastError();
  const std::string png = capture.path() + "/shot.png";
  if (readable) {
    ASSERT_TRUE(session.waitForLine(kRule, before + 2, kLimit)) << session.lastError();
    ASSERT_TRUE(session.screenshot(png)) << session.lastError();
    ASSERT_TRUE(readPng(png, picture.image));
  } else {
    // Nothing to wait for but the picture itself; a stalled viewer never
    // shows it.
    ASSERT_NE(expected, nullptr);
    const time_t deadline = time(nullptr) + static_cast<time_t>(kLimit);
    do {
      ASSERT_TRUE(session.screenshot(png)) << session.lastError();
      ASSERT_TRUE(readPng(png, picture.image));
    } while (!sameImage(picture.image, *expected) && time(nullptr) <= deadline);
  }
  ASSERT_NO_FATAL_FAILURE(expectEndOnDestroy(session, end.end, end.code));
  if (readable) picture.report = session.output();
  picture.errors = session.errorOutput();
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{kCollection});
}

TEST(ClosedStandardStreams, TheViewerDrawsAndEndsWithAnyOfThemClosed) {
  ViewerPicture reference;
  ASSERT_NO_FATAL_FAILURE(viewerAfterKey(0, nullptr, reference));
  ASSERT_TRUE(startsWith(reference.report, kExampleEcho));
  for (const ClosedCase& c : kClosedCases) {
    SCOPED_TRACE(c.name);
    ViewerPicture picture;
    ASSERT_NO_FATAL_FAILURE(viewerAfterKey(c.closed, &reference.image, picture));
    EXPECT_TRUE(sameImage(picture.image, reference.image));
    EXPECT_EQ(distinctFrames(picture.report),
              (c.closed & kStandardOutput) != 0 ? "" : distinctFrames(reference.report));
    EXPECT_EQ(picture.errors, "");
  }
}

TEST(ClosedStandardStreams, TheRendererWritesItsPictureWithAnyOfThemClosed) {
  const std::vector<std::string> args = {"--keys", "r", "--out", "view.png"};
  TempDir reference("quadrivue-closed");
  ASSERT_TRUE(reference.write(kCollection, kExample));
  const ProgramRun normal = runToEnd(QUADRIVUE_RENDER_BINARY, args, reference.path(), 0, kLimit);
  ASSERT_TRUE(normal.ended && exitedWith(normal.status, 0)) << normal.err;
  ASSERT_TRUE(startsWith(normal.out, kExampleEcho));
  const std::string picture = readFile(reference.path() + "/view.png");
  ASSERT_FALSE(picture.empty());
  for (const ClosedCase& c : kClosedCases) {
    SCOPED_TRACE(c.name);
    TempDir dir("quadrivue-closed");
    ASSERT_TRUE(dir.write(kCollection, kExample));
    const ProgramRun run = runToEnd(QUADRIVUE_RENDER_BINARY, args, dir.path(), c.closed, kLimit);
    ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
    EXPECT_TRUE(exitedWith(run.status, 0)) << "wait status " << run.status << ": " << run.err;
    EXPECT_EQ(run.out, (c.closed & kStandardOutput) != 0 ? "" : normal.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(dir.path() + "/view.png"), picture);
    EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{kCollection, "view.png"}));
  }
}

// ---------------------------------------------------------------------------
// A console report that cannot be written (standard output on a full disk):
// the viewer used to run on in silence and end with status 0.

TEST(LostReport, TheViewerSaysSoOnceDrawsOnAndEndsWithStatusOne) {
  ViewerPicture reference;
  ASSERT_NO_FATAL_FAILURE(viewerAfterKey(0, nullptr, reference));
  const std::vector<EndCase> ends = {
      {"closed by the window manager", &XSession::closeWindow},
      {"destroyed by another client", &XSession::destroyWindow},
  };
  for (const EndCase& e : ends) {
    SCOPED_TRACE(e.name);
    ViewerPicture picture;
    ASSERT_NO_FATAL_FAILURE(
        viewerAfterKey(0, &reference.image, picture, Output::kFullDisk, ViewerEnd{e.end, 1}));
    EXPECT_TRUE(sameImage(picture.image, reference.image));
    EXPECT_EQ(picture.errors, "quadrivue: cannot write the console report to standard output\n");
  }
}

// ---------------------------------------------------------------------------
// The renderer's outputs as an ordinary user meets them. Each case runs as
// nobody (setpriv), since root may write anything; in a directory of
// nobody's with two of root's beside it, "shared" (sticky, 1777) and
// "locked" (0755). Faults found: a private file made world-readable, a
// read-only or hard-linked file replaced, the collection overwritten, a long
// name refused, and a failure found only after the report was written.

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr gid_t kUsers = 100;  // a group nobody is given for some cases
constexpr gid_t kRootGroup = 0;

enum class Made { kFile, kHardLink, kSymlink };

// A file made before the run, holding "old" (links: to `to`).
struct MadeFile {
  std::string name;
  uid_t uid;
  gid_t gid;
  mode_t mode;
  Made made;
  std::string to;
};

MadeFile plainFile(const std::string& name, uid_t uid, gid_t gid, mode_t mode) {
  return {name, uid, gid, mode, Made::kFile, ""};
}

MadeFile linkTo(Made made, const std::string& name, const std::string& to) {
  return {name, 0, 0, 0, made, to};
}

// A file as it must be after the run; `text` empty means a new picture.
struct FileAfter {
  std::string name;
  uid_t uid;
  gid_t gid;
  mode_t mode;
  std::string text;
};

struct AsUserCase {
  const char* name;
  std::vector<MadeFile> files;
  std::vector<std::string> args;
  bool inUsers;  // nobody is given the group users
  int code;
  std::string error;  // without the program's name; empty for none
  std::vector<FileAfter> after;
  std::vector<std::string> entries;  // of the test's directory, the collection besides
};

const std::string kOld = "old";
const std::string kLongName = std::string(246, 'n') + ".png";

std::vector<AsUserCase> asUserCases() {
  const std::string refusedCollection = "it is the collection file tovTrans1A.txt";
  return {
      {"a private file stays private",
       {plainFile("out.png", kNobody, kNogroup, 0600)},
       {"--out", "out.png"},
       false,
       0,
       "",
       {{"out.png", kNobody, kNogroup, 0600, ""}},
       {"out.png"}},
      {"a read-only file is refused as cp refuses it",
       {plainFile("out.png", kNobody, kNogroup, 0444)},
       {"--out", "out.png"},
       false,
       1,
       "cannot write out.png: Permission denied",
       {{"out.png", kNobody, kNogroup, 0444, kOld}},
       {"out.png"}},
      {"another user's file that nobody may not write",
       {plainFile("out.png", 0, kRootGroup, 0644)},
       {"--out", "out.png"},
       false,
       1,
       "cannot write out.png: Permission denied",
       {{"out.png", 0, kRootGroup, 0644, kOld}},
       {"out.png"}},
      {"another user's file written through its group keeps mode and group",
       {plainFile("out.png", 0, kUsers, 0664)},
       {"--out", "out.png"},
       true,
       0,
       "",
       {{"out.png", kNobody, kUsers, 0664, ""}},
       {"out.png"}},
      {"a group nobody is in cannot be kept: its bits go",
       {plainFile("out.png", kNobody, kRootGroup, 0660)},
       {"--out", "out.png"},
       false,
       0,
       "",
       {{"out.png", kNobody, kNogroup, 0600, ""}},
       {"out.png"}},
      {"a group nobody is in keeps what everyone had",
       {plainFile("out.png", kNobody, kRootGroup, 0664)},
       {"--out", "out.png"},
       false,
       0,
       "",
       {{"out.png", kNobody, kNogroup, 0644, ""}},
       {"out.png"}},
      {"a file with a second name is refused",
       {plainFile("out.png", kNobody, kNogroup, 0644),
        linkTo(Made::kHardLink, "other.png", "out.png")},
       {"--out", "out.png"},
       false,
       1,
       "cannot write out.png: it has 2 names (hard links), which a new file would part",
       {{"out.png", kNobody, kNogroup, 0644, kOld}, {"other.png", kNobody, kNogroup, 0644, kOld}},
       {"other.png", "out.png"}},
      {"another user's file in a sticky directory is found before drawing",
       {plainFile("shared/out.png", 0, kRootGroup, 0666)},
       {"--out", "shared/out.png"},
       false,
       1,
       "cannot write shared/out.png: it belongs to another user in the sticky directory shared",
       {{"shared/out.png", 0, kRootGroup, 0666, kOld}},
       {}},
      {"a directory nobody may not write is found before drawing",
       {plainFile("locked/out.png", 0, kRootGroup, 0666)},
       {"--out", "locked/out.png"},
       false,
       1,
       "cannot write in directory locked: Permission denied",
       {{"locked/out.png", 0, kRootGroup, 0666, kOld}},
       {}},
      {"the collection itself",
       {},
       {"--out", kCollection},
       false,
       1,
       "cannot write tovTrans1A.txt: " + refusedCollection,
       {},
       {}},
      {"the collection through a symbolic link",
       {linkTo(Made::kSymlink, "link.png", kCollection)},
       {"--out", "link.png"},
       false,
       1,
       "cannot write link.png: " + refusedCollection,
       {},
       {"link.png"}},
      {"the collection named, by another name",
       {},
       {"./tovTrans1A.txt", "--out", kCollection},
       false,
       1,
       "cannot write tovTrans1A.txt: it is the collection file ./tovTrans1A.txt",
       {},
       {}},
      {"a private mesh and its material library stay private",
       {plainFile("m.obj", kNobody, kNogroup, 0600), plainFile("m.mtl", kNobody, kNogroup, 0640)},
       {"--mesh", "m.obj"},
       false,
       0,
       "",
       {{"m.obj", kNobody, kNogroup, 0600, ""}, {"m.mtl", kNobody, kNogroup, 0640, ""}},
       {"m.mtl", "m.obj"}},
      {"the collection as a mesh's material library, by a symbolic link",
       {linkTo(Made::kSymlink, "m.mtl", kCollection)},
       {"--mesh", "m.obj"},
       false,
       1,
       "cannot write m.mtl: " + refusedCollection,
       {},
       {"m.mtl"}},
      {"the collection among the frames, by a hard link",
       {linkTo(Made::kHardLink, "anim-001.png", kCollection)},
       {"--keys", "r", "--frames", "--out", "anim.png"},
       false,
       1,
       "cannot write anim-001.png: " + refusedCollection,
       {},
       {"anim-001.png"}},
      {"a name of 250 characters",
       {},
       {"--out", kLongName},
       false,
       0,
       "",
       {{kLongName, kNobody, kNogroup, 0644, ""}},
       {kLongName}},
  };
}

// Why the cases cannot run here, or empty.
std::string whyNotAsNobody(const std::string& dir) {
  if (geteuid() != 0) return "the cases need files of other users, so they run as root";
  const ProgramRun probe = runToEnd("setpriv",
                                    {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                     QUADRIVUE_RENDER_BINARY, "--version"},
                                    dir, 0, kLimit);
  if (!probe.ended || !exitedWith(probe.status, 0)) {
    return "setpriv cannot run " + std::string(QUADRIVUE_RENDER_BINARY) +
           " as nobody (wait status " + std::to_string(probe.status) + "): " + probe.err;
  }
  return "";
}

bool makeFile(const std::string& dir, const MadeFile& file) {
  const std::string path = dir + "/" + file.name;
  switch (file.made) {
    case Made::kHardLink:
      return link((dir + "/" + file.to).c_str(), path.c_str()) == 0;
    case Made::kSymlink:
      return symlink(file.to.c_str(), path.c_str()) == 0;
    case Made::kFile:
      break;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  const bool ok = write(fd, kOld.data(), kOld.size()) == static_cast<ssize_t>(kOld.size()) &&
                  fchown(fd, file.uid, file.gid) == 0 && fchmod(fd, file.mode) == 0;
  return close(fd) == 0 && ok;
}

bool makeDirectory(const std::string& path, uid_t uid, mode_t mode) {
  return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), uid, uid) == 0 &&
         chmod(path.c_str(), mode) == 0;
}

void expectFileAfter(const std::string& dir, const FileAfter& file) {
  SCOPED_TRACE(file.name.substr(0, 40));
  struct stat status;
  ASSERT_EQ(lstat((dir + "/" + file.name).c_str(), &status), 0) << "it is gone";
  EXPECT_EQ(status.st_uid, file.uid);
  EXPECT_EQ(status.st_gid, file.gid);
  EXPECT_EQ(status.st_mode & 07777, file.mode);
  const bool picture = file.name.size() > 4 && file.name.substr(file.name.size() - 4) == ".png";
  if (file.text.empty() && picture) {
    RgbImage image;
    EXPECT_TRUE(readPng(dir + "/" + file.name, image));
  } else if (file.text.empty()) {
    const std::string text = readFile(dir + "/" + file.name);
    EXPECT_NE(text, kOld);
    EXPECT_FALSE(text.empty());
  } else {
    EXPECT_EQ(readFile(dir + "/" + file.name), file.text);
  }
}

TEST(OutputsAsAnOrdinaryUser, NeverWidenLoseOrOverwriteAndFailBeforeDrawing) {
  const mode_t mask = umask(022);
  for (const AsUserCase& c : asUserCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir("quadrivue-as-user");
    const std::string top = dir.path();
    ASSERT_EQ(chown(top.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(chmod(top.c_str(), 0755), 0);
    ASSERT_TRUE(dir.write(kCollection, kExample));
    const std::string collection = top + "/" + kCollection;
    ASSERT_EQ(chown(collection.c_str(), kNobody, kNogroup), 0);
    const std::string why = whyNotAsNobody(top);
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(makeDirectory(top + "/shared", 0, 01777));
    ASSERT_TRUE(makeDirectory(top + "/locked", 0, 0755));
    for (const MadeFile& file : c.files) ASSERT_TRUE(makeFile(top, file)) << file.name;

    std::vector<std::string> args = {"--reuid=65534", "--regid=65534",
                                     c.inUsers ? "--groups=users" : "--clear-groups", "--",
                                     QUADRIVUE_RENDER_BINARY};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runToEnd("setpriv", args, top, 0, kLimit);
    ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
    EXPECT_TRUE(exitedWith(run.status, c.code)) << "wait status " << run.status << ": " << run.err;
    if (c.code == 0) {
      EXPECT_TRUE(startsWith(run.out, kExampleEcho)) << run.out.substr(0, 200);
      EXPECT_EQ(run.err, "");
    } else {
      // Found before anything was drawn: not a line of the report.
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "quadrivue-render: " + c.error + "\n");
    }
    EXPECT_EQ(readFile(collection), kExample);
    for (const FileAfter& file : c.after) expectFileAfter(top, file);
    std::vector<std::string> entries = c.entries;
    entries.insert(entries.end(), {"locked", "shared", kCollection});
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(directoryEntries(top), entries);
    for (const char* sub : {"shared", "locked"}) {
      for (const std::string& name : directoryEntries(top + "/" + sub)) {
        EXPECT_EQ(name, "out.png") << "left in " << sub;
      }
    }
  }
  umask(mask);
}

// A collection file nobody may read: the report says what it says of a
// missing file, and standard error says why.
TEST(OutputsAsAnOrdinaryUser, AnUnreadableCollectionIsReportedWithItsReason) {
  TempDir dir("quadrivue-as-user");
  ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string why = whyNotAsNobody(dir.path());
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(dir.write(kCollection, kExample));
  ASSERT_EQ(chmod((dir.path() + "/" + kCollection).c_str(), 0600), 0);
  const ProgramRun run =
      runToEnd("setpriv",
               {"--reuid=65534", "--regid=65534", "--clear-groups", "--", QUADRIVUE_RENDER_BINARY},
               dir.path(), 0, kLimit);
  ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
  EXPECT_TRUE(exitedWith(run.status, 0)) << "wait status " << run.status << ": " << run.err;
  EXPECT_TRUE(startsWith(run.out, std::string(kMissingEcho) + kStartLine + "\n")) << run.out;
  EXPECT_EQ(run.err, "tovTrans1A.txt: cannot be read: Permission denied\n");
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"quadrivue.png", kCollection}));
}

// ---------------------------------------------------------------------------
// No Xvfb on PATH: the message used to be a race between the child's end and
// the check of it, "it did not become ready" four times in six.

TEST(NoXServer, AMissingXvfbIsAlwaysNamedWithItsPackage) {
  TempDir dir("quadrivue-no-xvfb");
  TempDir emptyPath("quadrivue-empty-path");
  ASSERT_TRUE(dir.write(kCollection, kExample));
  const char* path = std::getenv("PATH");
  const std::string saved = path != nullptr ? path : "";
  setenv("PATH", emptyPath.path().c_str(), 1);
  std::vector<ProgramRun> runs;
  for (int i = 0; i < 8; ++i)
    runs.push_back(runToEnd(QUADRIVUE_RENDER_BINARY, {}, dir.path(), 0, kLimit));
  setenv("PATH", saved.c_str(), 1);
  for (const ProgramRun& run : runs) {
    ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
    EXPECT_TRUE(exitedWith(run.status, 1)) << "wait status " << run.status;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "quadrivue-render: cannot start the private X server (Xvfb): it could not be run "
              "(Debian package xvfb)\n");
  }
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{kCollection});
}

// ---------------------------------------------------------------------------
// Runaway record counts: after a failed read every further record repeats
// the last one, so none past the 90th is read.

std::string echoHead(const std::string& vector, const std::string& count) {
  return std::string(
             "Start Read Special Files \n"
             "File Affine Collection tovTrans1A.txt read successfull!\n"
             "Projection Vector (x,y,z,q) ") +
         vector + "\nNumber Affine  " + count + "\n";
}

std::string codeOnlyRecords(int last) {
  std::string text;
  for (int i = 1; i <= last; ++i) text += "----- Affine#" + std::to_string(i) + " Type 0";
  return text;
}

std::string translation(int record, int first) {
  return "----- Affine#" + std::to_string(record) + " Type 2 Parameters: " + std::to_string(first) +
         " 1 0 0 0\n";
}

struct RunawayCase {
  const char* name;
  std::string collection;
  std::string echo;
  std::string errors;
};

std::vector<RunawayCase> runawayCases() {
  const std::string repeat = " was expected; the values from there on repeat the last ones read\n";
  std::string afterRecord2 = echoHead("0 0 0 1", "100") + translation(1, 1);
  for (int i = 2; i <= 90; ++i) afterRecord2 += translation(i, 2);
  const std::string closing = "Finish Read Special Files \n===========================\n";
  return {
      {"the file ends after the count", "2 0 0 1 2000000000\n",
       echoHead("2 0 0 1", "2000000000") + codeOnlyRecords(90) + closing,
       "tovTrans1A.txt: line 2: the file ends where record 1, type code" + repeat +
           "tovTrans1A.txt: records 91 to 2000000000 not read: the file ends at line 2, so they "
           "would repeat record 90\n"},
      {"the file ends after record 2 of 100", "0 0 0 1\n100\n2 1 1 0 0 0\n2 2 1 0 0 0\n",
       afterRecord2 + closing,
       "tovTrans1A.txt: line 5: the file ends where record 3, type code" + repeat +
           "tovTrans1A.txt: records 91 to 100 not read: the file ends at line 5, so they would "
           "repeat record 90\n"},
      {"a count of 40 digits", "2 0 0 1\n1234567890123456789012345678901234567890\n",
       echoHead("2 0 0 1", "2147483647") + codeOnlyRecords(90) + closing,
       "tovTrans1A.txt: line 2: an int beyond 32 bits where the record count" + repeat +
           "tovTrans1A.txt: records 91 to 2147483647 not read: an int beyond 32 bits at line 2, "
           "so they would repeat record 90\n"},
  };
}

TEST(RunawayRecordCount, TheViewerEchoesNinetyRecordsAndDraws) {
  for (const RunawayCase& c : runawayCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir("quadrivue-runaway");
    TempDir capture("quadrivue-capture");
    ASSERT_TRUE(dir.write(kCollection, c.collection));
    XSession session;
    ASSERT_NO_FATAL_FAILURE(startViewer(session, dir, capture));
    const std::string report = session.output();
    EXPECT_TRUE(startsWith(report, c.echo + kStartLine + "\n")) << report.substr(0, 400);
    EXPECT_EQ(session.errorOutput(), c.errors);
    ASSERT_NO_FATAL_FAILURE(expectEndOnDestroy(session));
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{kCollection});
  }
}

TEST(RunawayRecordCount, TheRendererEchoesNinetyRecordsAndWritesItsPicture) {
  for (const RunawayCase& c : runawayCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir("quadrivue-runaway");
    ASSERT_TRUE(dir.write(kCollection, c.collection));
    const ProgramRun run = runToEnd(QUADRIVUE_RENDER_BINARY, {}, dir.path(), 0, kLimit);
    ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
    EXPECT_TRUE(exitedWith(run.status, 0)) << "wait status " << run.status << ": " << run.err;
    EXPECT_TRUE(startsWith(run.out, c.echo + kStartLine + "\n")) << run.out.substr(0, 400);
    EXPECT_EQ(run.err, c.errors);
    EXPECT_EQ(directoryEntries(dir.path()),
              (std::vector<std::string>{"quadrivue.png", kCollection}));
  }
}

// ---------------------------------------------------------------------------
// A directory or a FIFO in place of the collection file.

TEST(SpecialCollectionFile, ADirectoryIsAFileThatCannotBeOpened) {
  const std::string kIsADirectory = "tovTrans1A.txt: cannot be read: Is a directory\n";
  TempDir dir("quadrivue-special");
  ASSERT_EQ(mkdir((dir.path() + "/" + kCollection).c_str(), 0700), 0);
  {
    SCOPED_TRACE("the viewer");
    TempDir capture("quadrivue-capture");
    XSession session;
    ASSERT_NO_FATAL_FAILURE(startViewer(session, dir, capture));
    EXPECT_TRUE(startsWith(session.output(), std::string(kMissingEcho) + kStartLine + "\n"))
        << session.output();
    EXPECT_EQ(session.errorOutput(), kIsADirectory);
    ASSERT_NO_FATAL_FAILURE(expectEndOnDestroy(session));
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{kCollection});
  }
  {
    SCOPED_TRACE("the renderer on its default collection");
    const ProgramRun run = runToEnd(QUADRIVUE_RENDER_BINARY, {}, dir.path(), 0, kLimit);
    ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
    EXPECT_TRUE(exitedWith(run.status, 0)) << "wait status " << run.status << ": " << run.err;
    EXPECT_TRUE(startsWith(run.out, std::string(kMissingEcho) + kStartLine + "\n")) << run.out;
    EXPECT_EQ(run.err, kIsADirectory);
    EXPECT_EQ(directoryEntries(dir.path()),
              (std::vector<std::string>{"quadrivue.png", kCollection}));
  }
}

// The wait is said on standard error before it begins; the collection
// written into the FIFO is then read as a file would be.
TEST(SpecialCollectionFile, AFifoIsReadOnceAProgramWritesToIt) {
  const std::string waiting = "tovTrans1A.txt: a FIFO: waiting for a program to write to it\n";
  {
    SCOPED_TRACE("the viewer");
    TempDir dir("quadrivue-special");
    TempDir capture("quadrivue-capture");
    const std::string fifo = dir.path() + "/" + kCollection;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool fed = false;
    std::thread writer([&] { fed = feedFifo(fifo, kExample); });
    XSession session;
    startViewer(session, dir, capture);
    writer.join();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(fed);
    EXPECT_TRUE(startsWith(session.output(), std::string(kExampleEcho) + kStartLine + "\n"))
        << session.output();
    EXPECT_EQ(session.errorOutput(), waiting);
    ASSERT_NO_FATAL_FAILURE(expectEndOnDestroy(session));
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{kCollection});
  }
  const std::vector<std::vector<std::string>> rendererArgs = {{}, {kCollection}};
  for (const std::vector<std::string>& args : rendererArgs) {
    SCOPED_TRACE(args.empty() ? "the renderer on its default collection"
                              : "the renderer on the collection named");
    TempDir dir("quadrivue-special");
    const std::string fifo = dir.path() + "/" + kCollection;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool fed = false;
    std::thread writer([&] { fed = feedFifo(fifo, kExample); });
    const ProgramRun run = runToEnd(QUADRIVUE_RENDER_BINARY, args, dir.path(), 0, kLimit);
    writer.join();
    EXPECT_TRUE(fed);
    ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
    EXPECT_TRUE(exitedWith(run.status, 0)) << "wait status " << run.status << ": " << run.err;
    EXPECT_TRUE(startsWith(run.out, std::string(kExampleEcho) + kStartLine + "\n")) << run.out;
    EXPECT_EQ(run.err, waiting);
    EXPECT_EQ(directoryEntries(dir.path()),
              (std::vector<std::string>{"quadrivue.png", kCollection}));
  }
}

// ---------------------------------------------------------------------------
// The window destroyed by another client ends the viewer as a close from the
// window manager does: status 0, and no frame after the last one asked for.

TEST(WindowEnd, DestroyedByAnotherClientTheViewerEndsAsWhenClosed) {
  const std::vector<EndCase> cases = {
      {"closed by the window manager", &XSession::closeWindow},
      {"destroyed by another client", &XSession::destroyWindow},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("quadrivue-end");
    TempDir capture("quadrivue-capture");
    ASSERT_TRUE(dir.write(kCollection, kExample));
    XSession session;
    ASSERT_NO_FATAL_FAILURE(startViewer(session, dir, capture));
    ASSERT_TRUE(session.focusWindow()) << session.lastError();
    const int before = session.countLine(kRule);
    ASSERT_TRUE(session.keys({"o"})) << session.lastError();
    ASSERT_TRUE(session.waitForLine(kRule, before + 1, kLimit)) << session.lastError();
    const std::string report = session.output();

    ASSERT_TRUE((session.*c.end)()) << session.lastError();
    int status = 0;
    ASSERT_TRUE(session.waitForEnd(status, kLimit)) << session.lastError();
    EXPECT_TRUE(exitedWith(status, 0)) << "wait status " << status;
    EXPECT_EQ(session.output(), report);
    EXPECT_EQ(session.errorOutput(), "");
  }
}

}  // namespace
