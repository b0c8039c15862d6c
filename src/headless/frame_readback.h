// FrameReadback: the viewer's frames read back from the back buffer (or the
// framebuffer object they are drawn into) after the flush and before the
// swap (app/frame.h's hook), while it still holds the finished frame. Only the frames that are
// written are read back: reading one costs about as much as drawing it.
#pragma once

#include <vector>

#include "outputs/frame_image.h"

class FrameReadback {
 public:
  // For frames of width x height pixels: the window's size times the
  // drawing scale.
  FrameReadback(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // The colour buffer to read: GL_BACK (the start value) for the window.
  void readFrom(unsigned int buffer) { buffer_ = buffer; }

  // Whether the frames drawn from now on are read back.
  void setWanted(bool wanted) { wanted_ = wanted; }
  bool wanted() const { return wanted_; }

  // The hook: reads the frame back when it is wanted, and counts it.
  void onBeforeSwap();

  // Frames drawn so far, read back or not.
  int framesDrawn() const { return framesDrawn_; }

  // The pixels read back last, valid while this lives.
  FrameImage lastFrame() const;

 private:
  int width_;
  int height_;
  std::vector<unsigned char> pixels_;
  int framesDrawn_ = 0;
  bool wanted_ = false;
  unsigned int buffer_;
};
