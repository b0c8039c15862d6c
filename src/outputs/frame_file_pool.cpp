#include "outputs/frame_file_pool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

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
  // Made on the drawing thread, which alone puts it in place or discards
  // it; null when it could not be made, `reason` then says why.
  OutputFile* file = nullptr;
  bool encoded = false;
  std::string reason;
};

// The file's data on the disk: through a descriptor of its own, since the
// stream's is the OutputFile's. Its commit syncs it again, which then costs
// little; a file that cannot be opened again (mode 000) is synced there.
void syncAhead(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The frame's file under its name; false with the reason.
bool putInPlace(std::unique_ptr<OutputFile> file, const EncodedFrame& frame, std::string& error) {
  if (file == nullptr) {
    error = frame.reason;
    return false;
  }
  if (frame.encoded) return file->commit(error);
  error = file->failure(frame.reason);
  file->discard();
  return false;
}

// The frame's PNG into its temporary file, written and synced.
void writeFrame(EncodedFrame& frame, const std::function<void()>& pixelsRead) {
  std::vector<unsigned char> bytes;
  frame.encoded = encodePng(frame.image, frame.options, bytes, frame.reason, pixelsRead);
  frame.image.rgb = nullptr;
  if (!frame.encoded || frame.file == nullptr) return;
  std::FILE* stream = frame.file->stream();
  // A failed write is found, with its reason, when the file is committed.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
      std::fflush(stream) != 0) {
    return;
  }
  syncAhead(frame.file->temporaryPath());
}

}  // namespace

FramePoolSize framePoolSize(std::size_t framePixels, int frameCount, unsigned cores) {
  const int most = framePixels > kLargeFramePixels ? 1 : kMostWorkers;
  int workers = std::clamp(static_cast<int>(cores) - 1, 1, most);
  workers = std::max(1, std::min(workers, frameCount));
  return {workers, workers + 1};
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
  // Made here, where the exit cleanup learns of it; a failure is this
  // frame's, said at its turn.
  auto file = std::make_unique<OutputFile>();
  if (file->open(path, frame->reason)) {
    frame->file = file.get();
    files_[number] = std::move(file);
  }
  OrderedWork::Job job;
  job.work = [frame, loan]() mutable {
    writeFrame(*frame, [&loan] { loan.reset(); });
    loan.reset();
  };
  loan.reset();
  job.finish = [this, frame, number, turn = std::move(atItsTurn)](std::string& failure) {
    if (turn) turn();
    if (putInPlace(takeFile(number), *frame, failure)) return true;
    failedFrame_ = number;
    return false;
  };
  if (work_.add(std::move(job), error)) return true;
  // The frames after the failed one, which no worker writes any more.
  files_.clear();
  return false;
}

std::unique_ptr<OutputFile> FrameFilePool::takeFile(int number) {
  const auto found = files_.find(number);
  if (found == files_.end()) return nullptr;
  std::unique_ptr<OutputFile> file = std::move(found->second);
  files_.erase(found);
  return file;
}

bool FrameFilePool::finish(std::string& error) {
  if (work_.finishAll(error)) return true;
  // No worker writes them any more.
  files_.clear();
  return false;
}
