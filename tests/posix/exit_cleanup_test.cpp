#include "posix/exit_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "x_session.h"

namespace {

// Each case runs in a child (EXPECT_EXIT), which the signal ends.
class ExitCleanup : public testing::TestWithParam<int> {
 protected:
  TempDir dir{"quadrivue-exit-cleanup"};
  std::string path = dir.path() + "/.picture.png.tmp";
};

TEST_P(ExitCleanup, RemovesTheFileAndEndsByTheSignal) {
  ASSERT_TRUE(dir.write(".picture.png.tmp", "half a picture"));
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

// The same when the signal comes to the process and a thread that blocks
// nothing takes it (as the video encoder's threads do): the main thread
// still handles it, once the file is registered. Taken in the other thread,
// it would have ended the run with the file made and not yet registered.
TEST_P(ExitCleanup, WaitsWhenAnotherThreadTakesTheSignal) {
  EXPECT_EXIT(
      {
        installExitCleanup();
        std::thread other([] {
          for (;;) pause();
        });
        other.detach();
        {
          CleanupSignalsHeld held;
          if (!dir.write(".picture.png.tmp", "half a picture")) _exit(3);
          kill(getpid(), GetParam());
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          removeOnExit(path.c_str());
        }
        _exit(0);
      },
      testing::KilledBySignal(GetParam()), "");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// A private directory registered before the file made in it (an X server's
// cookie): the file goes first, so the directory can go too.
TEST_P(ExitCleanup, RemovesADirectoryAfterTheFileInIt) {
  const std::string inner = dir.path() + "/private";
  ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
  ASSERT_TRUE(dir.write("private/cookie", "sixteen bytes..."));
  EXPECT_EXIT(
      {
        installExitCleanup();
        removeDirectoryOnExit(inner.c_str());
        removeOnExit((inner + "/cookie").c_str());
        raise(GetParam());
        _exit(0);
      },
      testing::KilledBySignal(GetParam()), "");
  EXPECT_NE(access(inner.c_str(), F_OK), 0);
}

TEST_P(ExitCleanup, LeavesAFileNoLongerRegistered) {
  ASSERT_TRUE(dir.write(".picture.png.tmp", "a whole picture"));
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

// Every signal that ends a process by default and that another program
// may send.
INSTANTIATE_TEST_SUITE_P(Signals, ExitCleanup,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1,
                                         SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                         SIGPOLL, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& info) {
                           const int number = info.param;
                           if (number >= SIGRTMIN)
                             return "SIGRTMIN" + std::to_string(number - SIGRTMIN);
                           return std::string("SIG") + sigabbrev_np(number);
                         });

// A fault or an abort() in any thread is handled where it happens: it
// cannot wait for the main thread, which may be holding signals back.
struct Fault {
  const char* name;
  int signal;
  void (*raiseIt)();
};

class Faults : public testing::TestWithParam<Fault> {
 protected:
  TempDir dir{"quadrivue-exit-cleanup"};
  std::string path = dir.path() + "/.picture.png.tmp";
};

TEST_P(Faults, RemoveTheFileAndEndByTheirSignal) {
  ASSERT_TRUE(dir.write(".picture.png.tmp", "half a picture"));
  EXPECT_EXIT(
      {
        installExitCleanup();
        removeOnExit(path.c_str());
        CleanupSignalsHeld held;
        std::thread faulting(GetParam().raiseIt);
        faulting.join();
        _exit(0);
      },
      testing::KilledBySignal(GetParam().signal), "");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// Under a limit of address space a fault is reported by the run's own line
// and ends it with status 1, nothing left: the file removed and the server
// ended and waited for, so that not even its zombie is left.
TEST_P(Faults, EndWithTheLineGivenAndStatusOne) {
  ASSERT_TRUE(dir.write(".picture.png.tmp", "half a picture"));
  const std::string serverFile = dir.path() + "/server";
  EXPECT_EXIT(
      {
        installExitCleanup();
        const pid_t server = fork();
        if (server == 0) {
          for (;;) pause();
        }
        endServerOnExit(server);
        if (!dir.write("server", std::to_string(server))) _exit(3);
        removeOnExit(path.c_str());
        reportFaultsAs("first line");
        reportFaultsAs("quadrivue-render: stopped by a fault while drawing the frames");
        std::thread faulting(GetParam().raiseIt);
        faulting.join();
        _exit(0);
      },
      testing::ExitedWithCode(1),
      // After the lines of std::terminate, for an exception.
      "^(terminate called [^\n]*\n[^\n]*\n)?"
      "quadrivue-render: stopped by a fault while drawing the frames\n$");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  const pid_t server = static_cast<pid_t>(std::stol(readFile(serverFile)));
  EXPECT_NE(kill(server, 0), 0);
}

volatile int* volatile nowhere = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Table, Faults,
    testing::Values(
#ifndef __SANITIZE_ADDRESS__
        // AddressSanitizer's own handler reports a fault; the
        // cleanup leaves a handler it finds in place.
        Fault{"Segfault", SIGSEGV, [] { *nowhere = 1; }},
#endif
        Fault{"Abort", SIGABRT, [] { std::abort(); }},
        Fault{"UncaughtException", SIGABRT, [] { throw std::runtime_error("lost"); }}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
