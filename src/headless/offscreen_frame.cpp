// Framebuffer objects are core since OpenGL 3.0, and Mesa's libGL exports
// them; the prototypes come with GL's own header when asked for first.
#define GL_GLEXT_PROTOTYPES
#include "headless/offscreen_frame.h"

#include <GL/glext.h>

#include <cstdint>
#include <string>

#include "headless/address_space.h"

namespace {

// Rounds up to the next of three depths: 24 bits gives the 24-bit format, 25 to 32 the 32-bit one,
// and 16 or fewer, even 0, the 16-bit one.
GLenum depthFormatLike(GLint depthBits) {
  if (depthBits > 24) return GL_DEPTH_COMPONENT32;
  if (depthBits > 16) return GL_DEPTH_COMPONENT24;
  return GL_DEPTH_COMPONENT16;
}

}  // namespace

// The GL context that made the objects must still be current if there are any to delete, so this
// has to run before the window is destroyed. Zeroing the names lets the destructor call it again
// harmlessly and turns readBuffer() back to the window.
void OffscreenFrame::release() {
  if (framebuffer_ == 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = 0;
  colour_ = 0;
  depth_ = 0;
}

// The names are overwritten without being freed, so release() has to come between two successful
// calls. A failure after the objects are generated leaves them bound until release() or the
// destructor runs.
bool OffscreenFrame::bind(int width, int height, std::string& error) {
  GLint depthBits = 0;
  // GL_DEPTH_BITS describes the framebuffer bound at the time, so the window's depth has to be
  // asked for before the new one is bound.
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width > largest || height > largest) {
    error = "this OpenGL draws at most " + std::to_string(largest) + " pixels across";
    return false;
  }
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormatLike(depthBits), width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  // Colour and depth, four bytes a pixel each.
  const std::uint64_t bytes =
      std::uint64_t{8} * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  bool outOfMemory = false;
  // glGetError hands back one recorded error per call, so it is called until none is left. Only
  // running out of memory is judged here, since it deserves its own message; whether the
  // framebuffer can be used is left to the completeness check.
  for (GLenum found = glGetError(); found != GL_NO_ERROR; found = glGetError()) {
    outOfMemory = outOfMemory || found == GL_OUT_OF_MEMORY;
  }
  if (outOfMemory) {
    error = "no memory for a framebuffer of " + size + " pixels (" + megabytes(bytes) +
            " with its depth)";
    return false;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "this OpenGL cannot draw into a framebuffer of " + size + " pixels (" +
            megabytes(bytes) + " with its depth)";
    return false;
  }
  // These choices belong to the bound framebuffer object, so the window's own read and draw
  // buffers stay as they were.
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  return true;
}

// The answer changes with release(), so a caller that stored it has to ask again afterwards, as
// drawInWindow does.
GLenum OffscreenFrame::readBuffer() const {
  return framebuffer_ != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
}
