/*
 * Checks that a process ended by a signal first removes the temporary file it registered, and
 * leaves a file whose registration was withdrawn. Each case registers and raises in the death
 * test's child, while the parent looks in the shared directory afterwards.
 */
#include "headless/exit_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "x_session.h"

namespace {

// Each case runs in a child (EXPECT_EXIT), which the signal ends.
class ExitCleanup : public testing::TestWithParam<int> {
 protected:
  TempDir dir{"quadrivue-exit-cleanup"};
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string path = dir.path() + "/.picture.png.tmp";
};

TEST_P(ExitCleanup, RemovesTheFileAndEndsByTheSignal) {
  ASSERT_TRUE(dir.write(".picture.png.tmp", "half a picture"));
  // _exit(0) is reached only if the signal did not end the child, and KilledBySignal then fails.
  EXPECT_EXIT(
      {
        installExitCleanup();
        removeOnExit(path.c_str());
        raise(GetParam());
        _exit(0);
      },
      testing::KilledBySignal(GetParam()), "");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// A signal that comes while the file is being made waits until it is
// registered, so the handler never misses it.
TEST_P(ExitCleanup, WaitsWhileSignalsAreHeld) {
  // The pending signal is delivered when held is destroyed at the inner brace. An exit with 3
  // means that the write failed.
  EXPECT_EXIT(
      {
        installExitCleanup();
        {
          CleanupSignalsHeld held;
          raise(GetParam());
          if (!dir.write(".picture.png.tmp", "half a picture")) _exit(3);
          removeOnExit(path.c_str());
        }
        _exit(0);
      },
      testing::KilledBySignal(GetParam()), "");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_P(ExitCleanup, LeavesAFileNoLongerRegistered) {
  ASSERT_TRUE(dir.write(".picture.png.tmp", "a whole picture"));
  // keepOnExit takes what removeOnExit returned and undoes that registration before the signal
  // comes.
  EXPECT_EXIT(
      {
        installExitCleanup();
        keepOnExit(removeOnExit(path.c_str()));
        raise(GetParam());
        _exit(0);
      },
      testing::KilledBySignal(GetParam()), "");
  EXPECT_EQ(readFile(path), "a whole picture");
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitCleanup, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT    ? "SIGINT"
                                              : info.param == SIGTERM ? "SIGTERM"
                                              : info.param == SIGHUP  ? "SIGHUP"
                                                                      : "SIGPIPE");
                         });

}  // namespace
