/*
 * Copies the finished frame into one buffer that lastFrame lends out, so the next wanted frame
 * overwrites it.
 */
#include "headless/frame_readback.h"

#include <GL/gl.h>

#include <cstddef>

FrameReadback::FrameReadback(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3),
      buffer_(GL_BACK) {}

void FrameReadback::onBeforeSwap() {
  if (wanted_) {
    // GL's default of 4 pads rows: 801 pixels would take 2404 bytes, not 2403, overrunning
    // pixels_.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer_);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
  }
  ++framesDrawn_;
}

FrameImage FrameReadback::lastFrame() const {
  FrameImage image;
  image.width = width_;
  image.height = height_;
  image.rgb = pixels_.data();
  image.bottomUp = true;
  return image;
}
