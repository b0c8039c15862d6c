// quadrivue-render --lesson under a limit of address space (`ulimit -v`),
// checked as any run: one that cannot fit is refused before anything
// starts, with one line that says how much it has and needs, status 1 and
// nothing left; one that fits draws every step.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "address_space_refusal.h"
#include "directory_entries.h"
#include "private_servers.h"
#include "run_renderer.h"
#include "saved_environment.h"
#include "x_session.h"

namespace {

constexpr long kMegabyte = 1L << 20;
const std::string kLesson = QUADRIVUE_LESSONS_DIR "/introduction.md";

struct LimitedLesson {
  const char* name;
  long megabytes;
  std::vector<std::string> args;
  // The one line on standard error; empty for a run that finishes.
  std::string line;
  // What a run that finishes leaves.
  std::vector<std::string> files = {};
};

void PrintTo(const LimitedLesson& run, std::ostream* out) { *out << run.name; }

class LessonUnderALimit : public testing::TestWithParam<LimitedLesson> {
 protected:
  TempDir dir{"quadrivue-render-lesson-limit"};
  // The private server's cookie goes under it, which names the server.
  TempDir serverTmp{"quadrivue-render-lesson-limit-tmp"};
  SavedEnvironment environment{"TMPDIR", "LP_NUM_THREADS"};
};

TEST_P(LessonUnderALimit, IsRefusedWithOneLineOrDrawsEveryStep) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory takes terabytes of address space";
#endif
  const LimitedLesson& run = GetParam();
  setenv("TMPDIR", serverTmp.path().c_str(), 1);
  unsetenv("LP_NUM_THREADS");
  RunSettings settings;
  settings.addressSpaceLimit = run.megabytes * kMegabyte;
  std::vector<std::string> args = {"--lesson", kLesson};
  args.insert(args.end(), run.args.begin(), run.args.end());
  const RenderRun r = runRenderer(args, dir.path(), settings);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.signal, 0);
  if (run.line.empty()) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(directoryEntries(dir.path()), run.files);
  } else {
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quadrivue-render: " + run.line + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{});
  }
  EXPECT_EQ(serversNaming(serverTmp.path()), std::vector<std::string>{});
  EXPECT_EQ(directoryEntries(serverTmp.path()), std::vector<std::string>{});
}

// The steps' pictures and the handout need what a run of one view with
// those outputs needs.
INSTANTIATE_TEST_SUITE_P(
    Table, LessonUnderALimit,
    testing::Values(LimitedLesson{"PngIn200Mb",
                                  200,
                                  {"--out", "s.png"},
                                  addressSpaceRefusal("800 x 600", "1.8 MB", 200, "236.4 MB")},
                    LimitedLesson{"HandoutAndPng4xIn300Mb",
                                  300,
                                  {"--scale", "4", "--pdf", "h.pdf", "--out", "s.png"},
                                  addressSpaceRefusal("3200 x 2400", "29.3 MB", 300, "362.5 MB")},
                    LimitedLesson{"HandoutAndPngIn400Mb",
                                  400,
                                  {"--pdf", "h.pdf", "--out", "s.png"},
                                  "",
                                  {"h.pdf", "s-001.png", "s-002.png", "s-003.png", "s-004.png",
                                   "s-005.png"}}),
    [](const testing::TestParamInfo<LimitedLesson>& info) { return std::string(info.param.name); });

}  // namespace
