/*
 * Each job sits in two queues that share one Entry: workers take it from notBegun_ to run its
 * work, and the caller takes it from pending_ to finish it. The mutex guards the queues, `done`,
 * running_ and stopping_. finished_, failedJob_ and error_ are used without it, so one thread must
 * make all the calls.
 */
#include "outputs/ordered_work.h"

#include <algorithm>
#include <utility>

OrderedWork::OrderedWork(int workers, int depth) : depth_(std::max(depth, 1)) {
  // Threads start here, so workers_ is declared last: the mutex and queues they use already exist.
  for (int i = 0; i < std::max(workers, 1); ++i) workers_.emplace_back([this] { runWorker(); });
}

OrderedWork::~OrderedWork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Otherwise the workers would run everything still queued before they return.
    notBegun_.clear();
  }
  workAdded_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void OrderedWork::runWorker() {
  for (;;) {
    std::shared_ptr<Entry> entry;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workAdded_.wait(lock, [this] { return stopping_ || !notBegun_.empty(); });
      if (notBegun_.empty()) return;
      entry = std::move(notBegun_.front());
      notBegun_.pop_front();
      ++running_;
    }
    entry->job.work();
    {
      // Let go before saying so: a finished job lives no longer than its turn.
      std::lock_guard<std::mutex> lock(mutex_);
      entry->done = true;
      // After a failure has cleared pending_ this is the last reference, so the job is destroyed
      // before running_ can reach 0.
      entry.reset();
      --running_;
    }
    workDone_.notify_all();
  }
}

bool OrderedWork::failed(std::string& error) const {
  if (failedJob_ < 0) return false;
  error = error_;
  return true;
}

bool OrderedWork::finishOldest(bool wait) {
  std::shared_ptr<Entry> entry;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pending_.empty()) return false;
    if (wait) workDone_.wait(lock, [this] { return pending_.front()->done; });
    if (!pending_.front()->done) return false;
    entry = std::move(pending_.front());
    pending_.pop_front();
  }
  const int number = finished_++;
  // Called without the lock, so workers go on meanwhile.
  if (entry->job.finish(error_)) return true;
  failedJob_ = number;
  std::unique_lock<std::mutex> lock(mutex_);
  notBegun_.clear();
  pending_.clear();
  // Nothing of the jobs dropped is still under way when this returns.
  workDone_.wait(lock, [this] { return running_ == 0; });
  return false;
}

bool OrderedWork::add(Job job, std::string& error) {
  // With depth 2 and two pending, the oldest is waited for; the next is finished only if already
  // done.
  while (failedJob_ < 0 && finishOldest(pending() >= depth_)) {
  }
  if (failed(error)) return false;
  auto entry = std::make_shared<Entry>();
  entry->job = std::move(job);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(entry);
    notBegun_.push_back(std::move(entry));
  }
  workAdded_.notify_one();
  return true;
}

bool OrderedWork::finishAll(std::string& error) {
  while (failedJob_ < 0 && finishOldest(true)) {
  }
  return !failed(error);
}

int OrderedWork::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(pending_.size());
}
