// OrderedWork: jobs whose work runs on a few worker threads while the caller
// goes on, each then finished on the caller's thread in the order it was
// handed over, so that what must happen in order (files put in place, the
// report written) still does. At most `depth` jobs are between handed over
// and finished: handing over one more first finishes the oldest, waiting for
// its work, so memory stays bounded however many jobs a run has. The first
// job whose finish fails stops the rest: no later job is finished, the work
// of those not begun is dropped, and the call that met the failure returns
// once no work is under way.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OrderedWork {
 public:
  struct Job {
    // On a worker thread; what it makes is kept in what it captures.
    std::function<void()> work;
    // On the caller's thread, once `work` is done and every earlier job was
    // finished; false with the reason in `error`.
    std::function<bool(std::string& error)> finish;
  };

  // `workers` threads (at least 1) and at most `depth` jobs pending (at
  // least 1).
  OrderedWork(int workers, int depth);
  // Waits for the work under way; jobs not finished are dropped.
  ~OrderedWork();
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // Hands `job` over, after finishing every job whose work is done (and the
  // oldest, waited for, while `depth` are pending). False with the first
  // failed job's error, now and on every later call; `job` is then dropped.
  bool add(Job job, std::string& error);
  // Finishes every pending job in order, waiting for each one's work.
  bool finishAll(std::string& error);

  // Jobs handed over and not finished yet.
  int pending() const;
  // The failed job, counted from 0 in the order handed over; -1 while none
  // has failed.
  int failedJob() const { return failedJob_; }

 private:
  struct Entry {
    Job job;
    bool done = false;
  };

  // Finishes the oldest job, waiting for its work when `wait`; false when it
  // was not done (and not waited for) or nothing is pending.
  bool finishOldest(bool wait);
  bool failed(std::string& error) const;
  void runWorker();

  const int depth_;
  mutable std::mutex mutex_;
  std::condition_variable workAdded_;
  std::condition_variable workDone_;
  std::deque<std::shared_ptr<Entry>> pending_;   // oldest first
  std::deque<std::shared_ptr<Entry>> notBegun_;  // oldest first
  bool stopping_ = false;
  int running_ = 0;  // jobs whose work is under way
  int finished_ = 0;
  int failedJob_ = -1;
  std::string error_;
  std::vector<std::thread> workers_;
};
