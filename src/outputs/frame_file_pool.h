// FrameFilePool: an animation's numbered PNGs (--frames), encoded, written
// and synced on worker threads while the next frames are drawn, and each put
// in place on the drawing thread in frame order, as writePngFile writes it:
// the same bytes, the same OutputFile, the same errors. Each frame's
// temporary file is made on the drawing thread as the frame is added (where
// the exit cleanup learns of it; at most `depth` exist at once), and is
// renamed over its target, synced again and its directory synced, only once
// every earlier frame is in place, so a frame that fails leaves the frames
// before it and nothing after it, and no temporary file. The pixels are
// borrowed, not copied: a worker reads them first, and the next frame may
// be read back into them once waitForPixels returns, so the run holds no
// more frames of pixels than one that encodes each as it is drawn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "outputs/frame_image.h"
#include "outputs/ordered_work.h"
#include "outputs/output_file.h"
#include "outputs/picture_options.h"

struct FramePoolSize {
  int workers;
  int depth;  // frames between drawn and put in place
};

// Threads for `frameCount` frames of `framePixels` pixels on `cores` cores:
// two, or one for a large frame, a run of one frame or a machine of one core.
FramePoolSize framePoolSize(std::size_t framePixels, int frameCount, unsigned cores);

class FrameFilePool {
 public:
  explicit FrameFilePool(FramePoolSize size);

  // Frame `number`, to go to `path`; its pixels are read until
  // waitForPixels returns. `atItsTurn` runs on this thread once every
  // earlier frame is in place, just before this one's file is made (the
  // frame's report). Earlier frames may be put in place meanwhile; false
  // with the error of the first that failed.
  bool add(int number, const FrameImage& image, const std::string& path,
           const PictureOptions& options, std::function<void()> atItsTurn, std::string& error);
  // Waits until the pixels of the frame added last are read.
  void waitForPixels();
  // Every frame added put in place; false with the first failure's error.
  bool finish(std::string& error);

  // The frame whose file failed; -1 while none has.
  int failedFrame() const { return failedFrame_; }

 private:
  // Frame `number`'s pixels are no longer read.
  void pixelsRead(int number);
  // Frame `number`'s temporary file, no longer kept here; null if none.
  std::unique_ptr<OutputFile> takeFile(int number);

  std::mutex pixelsMutex_;
  std::condition_variable pixelsFree_;
  int borrowed_ = -1;  // the frame whose pixels are read, -1 for none
  int failedFrame_ = -1;
  // The temporary files of the frames not yet put in place, made and
  // discarded on this thread alone.
  std::map<int, std::unique_ptr<OutputFile>> files_;
  // Last, so that its workers stop before what they use goes.
  OrderedWork work_;
};
