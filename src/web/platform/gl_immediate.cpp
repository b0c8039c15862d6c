// glBegin ... glEnd kept in the program's own memory, and each block drawn
// in one go (coloured_draw.h).
//
// Emscripten's emulation takes every glVertex and glColor as a call into
// JavaScript: a frame of a few thousand vertices spent most of its time in
// those calls. Here a vertex is a store into a buffer, and only a block's
// end leaves the program.
//
// The colour is GL's current colour: each vertex takes the last one set,
// inside a block or before it. glVertex3d is passed on as a float: every
// vertex the viewer sends is a float (or a small int) widened to double.
#include <GL/gl.h>

#include <vector>

#include "web/platform/coloured_draw.h"
#include "web/platform/current_colour.h"

namespace {

// Outside a block: no vertex is taken.
constexpr GLenum kNoBlock = ~GLenum{0};

Rgba current = {1.0f, 1.0f, 1.0f, 1.0f};
GLenum blockMode = kNoBlock;
// Kept from frame to frame: once it has grown to a frame's largest block, a
// frame allocates nothing.
std::vector<ColouredVertex>& block() {
  static std::vector<ColouredVertex> vertices;
  return vertices;
}

}  // namespace

Rgba currentColour() { return current; }

extern "C" void glBegin(GLenum mode) {
  blockMode = mode;
  block().clear();
}

extern "C" void glEnd() {
  const GLenum mode = blockMode;
  blockMode = kNoBlock;
  if (mode != kNoBlock && !block().empty()) drawColoured(mode, block().data(), block().size());
}

extern "C" void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { current = {r, g, b, a}; }

extern "C" void glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1.0f); }

extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (blockMode == kNoBlock) return;
  block().push_back({{x, y, z}, current});
}

extern "C" void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
