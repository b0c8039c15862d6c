#include "outputs/frame_file_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <utility>

#include "outputs/output_file.h"
#include "outputs/png_file.h"

namespace {

// Encoding a frame takes less time than drawing it, so one worker keeps up
// and a second takes up the slack when the machine is busy; more would only
// take cores from the GL's own threads. Each holds a byte a pixel while it
// encodes, so frames over four times 800 x 600 get one.
constexpr int kMostWorkers = 2;
constexpr std::size_t kLargeFramePixels = std::size_t{4} * 800 * 600;

// What one frame's work hands to its turn.
struct EncodedFrame {
  FrameImage image;
  PictureOptions options;
  std::vector<unsigned char> bytes;
  bool encoded = false;
  std::string reason;
};

// writePngFile with the bytes already made.
bool putInPlace(const std::string& path, const EncodedFrame& frame, std::string& error) {
  OutputFile file;
  if (!file.open(path, error)) return false;
  const bool written = frame.encoded && std::fwrite(frame.bytes.data(), 1, frame.bytes.size(),
                                                    file.stream()) == frame.bytes.size();
  if (written) return file.commit(error);
  error = file.failure(frame.encoded ? "write failed" : frame.reason);
  file.discard();
  return false;
}

}  // namespace

FramePoolSize framePoolSize(std::size_t framePixels, int frameCount, unsigned cores) {
  const int most = framePixels > kLargeFramePixels ? 1 : kMostWorkers;
  int workers = std::clamp(static_cast<int>(cores) - 1, 1, most);
  workers = std::max(1, std::min(workers, frameCount));
  return {workers, workers + 2};
}

FrameFilePool::FrameFilePool(FramePoolSize size) : work_(size.workers, size.depth) {}

void FrameFilePool::pixelsRead(int number) {
  {
    std::lock_guard<std::mutex> lock(pixelsMutex_);
    if (borrowed_ != number) return;
    borrowed_ = -1;
  }
  pixelsFree_.notify_all();
}

void FrameFilePool::waitForPixels() {
  std::unique_lock<std::mutex> lock(pixelsMutex_);
  pixelsFree_.wait(lock, [this] { return borrowed_ < 0; });
}

bool FrameFilePool::add(int number, const FrameImage& image, const std::string& path,
                        const PictureOptions& options, std::function<void()> atItsTurn,
                        std::string& error) {
  waitForPixels();
  {
    std::lock_guard<std::mutex> lock(pixelsMutex_);
    borrowed_ = number;
  }
  // The pixels come back when read, or when the work is dropped unread.
  std::shared_ptr<void> loan(nullptr, [this, number](void*) { pixelsRead(number); });
  auto frame = std::make_shared<EncodedFrame>();
  frame->image = image;
  frame->options = options;
  OrderedWork::Job job;
  job.work = [frame, loan]() mutable {
    frame->encoded = encodePng(frame->image, frame->options, frame->bytes, frame->reason,
                               [&loan] { loan.reset(); });
    loan.reset();
    frame->image.rgb = nullptr;
  };
  loan.reset();
  job.finish = [this, frame, number, path, turn = std::move(atItsTurn)](std::string& failure) {
    if (turn) turn();
    if (putInPlace(path, *frame, failure)) return true;
    failedFrame_ = number;
    return false;
  };
  return work_.add(std::move(job), error);
}

bool FrameFilePool::finish(std::string& error) { return work_.finishAll(error); }
