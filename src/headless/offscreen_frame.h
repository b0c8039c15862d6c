// OffscreenFrame: a framebuffer object that the frames are drawn into in
// place of the window, at a size of its own, with a depth buffer of the
// window's precision so that the same lines hide behind the same cones.
// Made and bound in the window's GL context; the window's buffer swap does
// not touch it. GL's feedback, which vector pictures are drawn through,
// gives coordinates rounded a little differently in a framebuffer object
// (Mesa draws the window upside down), so those are drawn in the window.
#pragma once

#include <GL/gl.h>

#include <string>

class OffscreenFrame {
 public:
  OffscreenFrame() = default;
  ~OffscreenFrame() { release(); }
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

  // Makes it `width` x `height` and binds it for drawing and reading; false
  // with a one-line reason in `error`.
  bool bind(int width, int height, std::string& error);

  // Back to the window, the framebuffer deleted. Safe to call more than once.
  void release();

  // The buffer to read the finished frame from: the FBO's colour while it
  // is bound, the window's back buffer otherwise.
  GLenum readBuffer() const;

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
};
