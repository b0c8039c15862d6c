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

#include <cerrno>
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

// The viewer in `dir` (standard output and error captured in `capture`),
// up to its first frame when standard output is open, and its window found.
void startViewer(XSession& session, const TempDir& dir, const TempDir& capture,
                 int closedStreams = 0) {
  ASSERT_EQ(XSession::missingTools(), "");
  ASSERT_TRUE(session.startServer()) << session.lastError();
  ASSERT_TRUE(session.launch(QUADRIVUE_BINARY, {}, dir.path(), capture.path() + "/stdout.txt",
                             closedStreams))
      << session.lastError();
  if ((closedStreams & kStandardOutput) == 0) {
    ASSERT_TRUE(session.waitForLine(kRule, 1, kLimit)) << session.lastError();
  }
  ASSERT_TRUE(session.findWindow(kTitle, kLimit)) << session.lastError();
}

// Destroys the window as another client would; the viewer must end as a
// close ends it.
void expectEndOnDestroy(XSession& session) {
  ASSERT_TRUE(session.destroyWindow()) << session.lastError();
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status, kLimit)) << session.lastError();
  EXPECT_TRUE(exitedWith(status, 0)) << "wait status " << status << ": " << session.errorOutput();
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

void viewerAfterKey(int closed, const RgbImage* expected, ViewerPicture& picture) {
  TempDir dir("quadrivue-closed");
  TempDir capture("quadrivue-capture");
  ASSERT_TRUE(dir.write(kCollection, kExample));
  XSession session;
  ASSERT_NO_FATAL_FAILURE(startViewer(session, dir, capture, closed));
  // Without its first frame to wait for, the window may not be mapped yet;
  // until it is, it cannot take the focus.
  const time_t mapped = time(nullptr) + static_cast<time_t>(kLimit);
  while (!session.focusWindow() && time(nullptr) <= mapped) usleep(10000);
  ASSERT_TRUE(session.focusWindow()) << session.lastError();
  const int before = session.countLine(kRule);
  ASSERT_TRUE(session.keys({"r", "z"})) << session.lastError();
  const std::string png = capture.path() + "/shot.png";
  if ((closed & kStandardOutput) == 0) {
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
  ASSERT_NO_FATAL_FAILURE(expectEndOnDestroy(session));
  picture.report = session.output();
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
  TempDir dir("quadrivue-special");
  ASSERT_EQ(mkdir((dir.path() + "/" + kCollection).c_str(), 0700), 0);
  {
    SCOPED_TRACE("the viewer");
    TempDir capture("quadrivue-capture");
    XSession session;
    ASSERT_NO_FATAL_FAILURE(startViewer(session, dir, capture));
    EXPECT_TRUE(startsWith(session.output(), std::string(kMissingEcho) + kStartLine + "\n"))
        << session.output();
    EXPECT_EQ(session.errorOutput(), "");
    ASSERT_NO_FATAL_FAILURE(expectEndOnDestroy(session));
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{kCollection});
  }
  {
    SCOPED_TRACE("the renderer on its default collection");
    const ProgramRun run = runToEnd(QUADRIVUE_RENDER_BINARY, {}, dir.path(), 0, kLimit);
    ASSERT_TRUE(run.ended) << "still running after " << kLimit << " s";
    EXPECT_TRUE(exitedWith(run.status, 0)) << "wait status " << run.status << ": " << run.err;
    EXPECT_TRUE(startsWith(run.out, std::string(kMissingEcho) + kStartLine + "\n")) << run.out;
    EXPECT_EQ(run.err, "");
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

struct EndCase {
  const char* name;
  bool (XSession::*end)();
};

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
