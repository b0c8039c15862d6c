// glVertex3d and glColor3f over emscripten's immediate-mode emulation.
//
// glVertex3d is missing. Every vertex the viewer sends is a float (or a small
// int) widened to double, so passing it on as a float loses nothing.
//
// The emulation takes a colour given between glBegin and glEnd as a part of
// the next vertex only, and a block whose vertices do not all carry one is
// not drawn at all (the overlay's coordinate rays change colour inside their
// block). In GL the colour is a state that every later vertex takes, also
// after glEnd: so once a block has a colour, each vertex is given the current
// one, and the colour outside blocks follows the last one set.
#include <GL/gl.h>
#include <emscripten.h>

namespace {

EM_JS(int, insideBlock, (), { return GLImmediate.mode >= 0 ? 1 : 0; });
EM_JS(int, blockHasColours, (),
      { return GLImmediate.rendererComponents[GLImmediate.COLOR] ? 1 : 0; });
EM_JS(void, setColourOutsideBlocks, (float r, float g, float b), {
  GLImmediate.clientColor[0] = r;
  GLImmediate.clientColor[1] = g;
  GLImmediate.clientColor[2] = b;
  GLImmediate.clientColor[3] = 1;
});

GLfloat current[3] = {1.0f, 1.0f, 1.0f};
// A colour was given inside a block that may still be open.
bool colouredBlock = false;
// The next vertex has its colour already.
bool colourGiven = false;

}  // namespace

extern "C" void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
  current[0] = r;
  current[1] = g;
  current[2] = b;
  glColor4f(r, g, b, 1.0f);
  if (insideBlock() == 1) {
    colouredBlock = true;
    colourGiven = true;
    setColourOutsideBlocks(r, g, b);
  }
}

extern "C" void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  if (colouredBlock) {
    if (blockHasColours() == 0) {
      colouredBlock = false;  // a new block, without colours so far
    } else if (!colourGiven) {
      glColor4f(current[0], current[1], current[2], 1.0f);
    }
  }
  colourGiven = false;
  glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
