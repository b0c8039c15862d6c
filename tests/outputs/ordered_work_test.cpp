/*
 * Drives OrderedWork with jobs of two halves: work, which runs on worker threads, and finish,
 * which runs on the caller's thread in the order of the add calls. Each test adds its jobs, lets
 * finishAll bring the rest to an end, then reads what the jobs left in variables they hold by
 * reference. Those written by work are atomics. Covered are the order, two workers at once, the
 * bound on jobs held, and a failing finish, after which add and finishAll return false.
 */
#include "outputs/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

// The later a job, the sooner its work is done, so that finishing in the
// order of the work would show.
void sleepFor(int job, int jobs) { std::this_thread::sleep_for(milliseconds((jobs - job) % 4)); }

TEST(OrderedWork, FinishesInTheOrderHandedOverOnTheCallersThread) {
  constexpr int kJobs = 40;
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<int> finished;
  std::atomic<int> workOnCaller{0};
  std::string error;
  {
    OrderedWork work(3, 5);
    for (int i = 0; i < kJobs; ++i) {
      OrderedWork::Job job;
      // The sleep is (40 - i) % 4 ms: jobs 0 to 3 take 0, 3, 2 and 1 ms, so job 1 tends to end
      // after jobs 2 and 3, which were added later.
      job.work = [i, caller, &workOnCaller] {
        if (std::this_thread::get_id() == caller) ++workOnCaller;
        sleepFor(i, kJobs);
      };
      // The vector has no lock; that is sound only while finish stays on the caller's thread,
      // which the check here watches.
      job.finish = [i, caller, &finished](std::string&) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        finished.push_back(i);
        return true;
      };
      ASSERT_TRUE(work.add(std::move(job), error)) << error;
    }
    ASSERT_TRUE(work.finishAll(error)) << error;
    EXPECT_EQ(work.pending(), 0);
    EXPECT_EQ(work.failedJob(), -1);
  }
  std::vector<int> inOrder(kJobs);
  for (int i = 0; i < kJobs; ++i) inOrder[i] = i;
  EXPECT_EQ(finished, inOrder);
  EXPECT_EQ(workOnCaller, 0);
}

// Two jobs whose work each waits for the other to begin: done only when
// two workers run at once.
TEST(OrderedWork, WorkersRunSideBySide) {
  std::atomic<int> begun{0};
  std::atomic<int> metTheOther{0};
  std::string error;
  OrderedWork work(2, 2);
  for (int i = 0; i < 2; ++i) {
    OrderedWork::Job job;
    job.work = [&begun, &metTheOther] {
      ++begun;
      // The deadline keeps a lone worker from hanging the test: job 0 would give up after 10 s
      // uncounted, job 1 would then find begun at 2, and metTheOther would end at 1.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (begun < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      if (begun == 2) ++metTheOther;
    };
    job.finish = [](std::string&) { return true; };
    ASSERT_TRUE(work.add(std::move(job), error));
  }
  ASSERT_TRUE(work.finishAll(error));
  EXPECT_EQ(metTheOther, 2);
}

// Each job holds a token; however slow the work, no more jobs are alive
// than `depth` pending and the one being handed over.
struct Token {
  explicit Token(std::atomic<int>& live, std::atomic<int>& most) : live(&live), most(&most) {
    const int now = ++live;
    int seen = most.load();
    // A failed exchange reloads seen, so the loop ends once now is stored or another thread has
    // recorded at least as many.
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
  }
  // A copy counts as one more live token, so duplicates of a job's work show in most as well.
  Token(const Token& other) : Token(*other.live, *other.most) {}
  // A move hands the count over: the source's null pointer makes its destructor skip the
  // decrement.
  Token(Token&& other) noexcept : live(other.live), most(other.most) { other.live = nullptr; }
  ~Token() {
    if (live != nullptr) --*live;
  }
  std::atomic<int>* live;
  std::atomic<int>* most;
};

TEST(OrderedWork, HoldsNoMoreThanItsDepth) {
  constexpr int kDepth = 3;
  std::atomic<int> live{0};
  std::atomic<int> most{0};
  std::string error;
  OrderedWork work(2, kDepth);
  for (int i = 0; i < 60; ++i) {
    OrderedWork::Job job;
    // The closure owns the token, so a job counts until its work function is destroyed, not just
    // until it has run.
    job.work = [token = Token(live, most)] { std::this_thread::sleep_for(milliseconds(1)); };
    job.finish = [](std::string&) { return true; };
    ASSERT_TRUE(work.add(std::move(job), error));
    EXPECT_LE(work.pending(), kDepth);
  }
  ASSERT_TRUE(work.finishAll(error));
  // Read while the OrderedWork still exists, so finishAll itself must have left no work function
  // alive.
  EXPECT_EQ(live, 0);
  EXPECT_LE(most, kDepth + 1);
  EXPECT_GE(most, 2) << "the work never ran behind the caller";
}

// The first job in order whose finish fails gives the error; no job after
// it is finished, none is still at work once that is said, and every later
// call says the same.
struct Failing {
  const char* name;
  std::vector<int> failing;
  int expectedFailed;
};

class OrderedWorkFailure : public testing::TestWithParam<Failing> {};

TEST_P(OrderedWorkFailure, StopsAtTheFirstInOrder) {
  constexpr int kJobs = 12;
  const Failing& c = GetParam();
  std::vector<int> finished;
  std::atomic<int> inWork{0};
  std::string error;
  // Declared after the variables its jobs refer to, and so destroyed before them.
  OrderedWork work(3, 4);
  bool refused = false;
  for (int i = 0; i < kJobs && !refused; ++i) {
    OrderedWork::Job job;
    const bool fails = std::count(c.failing.begin(), c.failing.end(), i) > 0;
    job.work = [i, &inWork] {
      ++inWork;
      sleepFor(i, kJobs);
      --inWork;
    };
    // The text put in why is what add or finishAll must hand back as the error.
    job.finish = [i, fails, &finished](std::string& why) {
      finished.push_back(i);
      if (fails) why = "job " + std::to_string(i) + " failed";
      return !fails;
    };
    refused = !work.add(std::move(job), error);
  }
  const std::string expected = "job " + std::to_string(c.expectedFailed) + " failed";
  // The failure may surface in an add or only in finishAll, so the error from add is compared only
  // if one was refused.
  if (refused) {
    EXPECT_EQ(error, expected);
    EXPECT_EQ(inWork, 0) << "work still under way after the failure was said";
  }
  std::string again;
  EXPECT_FALSE(work.finishAll(again));
  EXPECT_EQ(again, expected);
  EXPECT_EQ(inWork, 0);
  EXPECT_EQ(work.failedJob(), c.expectedFailed);
  EXPECT_EQ(work.pending(), 0);
  ASSERT_FALSE(finished.empty());
  EXPECT_EQ(finished.back(), c.expectedFailed);
  // For failing jobs 7 and 4, finished must hold 0 to 4, five entries ending in the failed one;
  // the finish of job 7 never runs.
  EXPECT_EQ(finished.size(), static_cast<std::size_t>(c.expectedFailed) + 1);
  OrderedWork::Job late;
  late.work = [] {};
  late.finish = [](std::string&) {
    ADD_FAILURE() << "a job after the failure was finished";
    return true;
  };
  EXPECT_FALSE(work.add(std::move(late), again));
  EXPECT_FALSE(work.finishAll(again));
}

INSTANTIATE_TEST_SUITE_P(Table, OrderedWorkFailure,
                         testing::Values(Failing{"First", {0}, 0}, Failing{"Middle", {5}, 5},
                                         Failing{"TwoTheEarlierWins", {7, 4}, 4},
                                         Failing{"LastFoundOnlyAtTheEnd", {11}, 11}),
                         [](const testing::TestParamInfo<Failing>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
