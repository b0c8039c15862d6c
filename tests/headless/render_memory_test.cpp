// The real quadrivue-render under a limit of address space (`ulimit -v`):
// a run that cannot fit is refused before anything starts, with one line
// that says how much it has and needs, status 1 and nothing left; one that
// fits finishes, llvmpipe's threads sized to the limit (a thread that Mesa
// cannot make would end it by SIGSEGV, or hang it).
#include <gtest/gtest.h>

#include <stdlib.h>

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

struct LimitedRun {
  const char* name;
  long megabytes;
  std::vector<std::string> args;
  // The one line on standard error; empty for a run that finishes.
  std::string line;
  // LP_NUM_THREADS as the user set it; nullptr for unset.
  const char* threads = nullptr;
};

class RenderUnderALimit : public testing::TestWithParam<LimitedRun> {
 protected:
  TempDir dir{"quadrivue-render-memory"};
  // The private server's cookie goes under it, which names the server.
  TempDir serverTmp{"quadrivue-render-memory-tmp"};
  // The test's own temporary directories are made under TMPDIR too.
  SavedEnvironment environment{"TMPDIR", "LP_NUM_THREADS"};

  void SetUp() override {
    ASSERT_TRUE(dir.write("c.txt", readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt")));
  }
};

TEST_P(RenderUnderALimit, IsRefusedWithOneLineOrFinishes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory takes terabytes of address space";
#endif
  const LimitedRun& run = GetParam();
  setenv("TMPDIR", serverTmp.path().c_str(), 1);
  if (run.threads != nullptr) {
    setenv("LP_NUM_THREADS", run.threads, 1);
  } else {
    unsetenv("LP_NUM_THREADS");
  }
  RunSettings settings;
  settings.addressSpaceLimit = run.megabytes * kMegabyte;
  std::vector<std::string> args = {"c.txt", "--keys", ">>"};
  args.insert(args.end(), run.args.begin(), run.args.end());
  const RenderRun r = runRenderer(args, dir.path(), settings);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.signal, 0);
  if (run.line.empty()) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The collection and the outputs, no temporary file.
    const std::vector<std::string> entries = directoryEntries(dir.path());
    EXPECT_GT(entries.size(), 1u);
    for (const std::string& name : entries) EXPECT_NE(name[0], '.') << name;
  } else {
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quadrivue-render: " + run.line + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"c.txt"});
  }
  EXPECT_EQ(serversNaming(serverTmp.path()), std::vector<std::string>{});
  EXPECT_EQ(directoryEntries(serverTmp.path()), std::vector<std::string>{});
}

// Below each run's need: the scales and the formats, whose encoders want
// frames of their own. Just above it: each finishes, where on 15 cores one
// thread of llvmpipe a core took 450 MB (the PNG at 1x) and more.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderUnderALimit,
    testing::Values(LimitedRun{"Png1xIn200Mb",
                               200,
                               {"--out", "v.png"},
                               addressSpaceRefusal("800 x 600", "1.8 MB", 200, "236.4 MB")},
                    LimitedRun{"Png4xIn300Mb",
                               300,
                               {"--scale", "4", "--out", "v.png"},
                               addressSpaceRefusal("3200 x 2400", "29.3 MB", 300, "332.5 MB")},
                    LimitedRun{"Mp41xIn400Mb",
                               400,
                               {"--video", "v.mp4"},
                               addressSpaceRefusal("800 x 600", "1.8 MB", 400, "541.6 MB")},
                    LimitedRun{"Mp44xIn800Mb",
                               800,
                               {"--scale", "4", "--video", "v.mp4"},
                               addressSpaceRefusal("3200 x 2400", "29.3 MB", 800, "1328.9 MB")},
                    LimitedRun{"Frames2xIn250Mb",
                               250,
                               {"--scale", "2", "--frames", "--out", "f.png"},
                               addressSpaceRefusal("1600 x 1200", "7.3 MB", 250, "284.9 MB")},
                    LimitedRun{"GlbAndSoundIn280Mb",
                               280,
                               {"--mesh", "v.glb", "--sound", "v.wav"},
                               addressSpaceRefusal("800 x 600", "1.8 MB", 280, "341.4 MB")},
                    LimitedRun{"Png1xIn330Mb", 330, {"--out", "v.png"}, ""},
                    LimitedRun{"Png1xIn330MbAskedFor15Threads", 330, {"--out", "v.png"}, "", "15"},
                    LimitedRun{"Png4xIn450Mb", 450, {"--scale", "4", "--out", "v.png"}, ""},
                    LimitedRun{
                        "Frames4xIn480Mb", 480, {"--scale", "4", "--frames", "--out", "f.png"}, ""},
                    LimitedRun{"Mp41xIn700Mb", 700, {"--video", "v.mp4"}, ""}),
    [](const testing::TestParamInfo<LimitedRun>& info) { return std::string(info.param.name); });

}  // namespace
