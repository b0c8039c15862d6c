// glVertex3d, which emscripten's GL emulation lacks. Every vertex the viewer
// sends is a float (or a small int) widened to double, so passing it on as
// a float loses nothing.
#include <GL/gl.h>

extern "C" void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
  glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
