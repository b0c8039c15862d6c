// gluLookAt as GLU defines it. Emscripten's (3.1.6) hands its arguments to
// its matrix library in the wrong order and leaves the matrix as it was, so
// the scene would be seen from the origin; a definition here takes its place.
#include <GL/glu.h>

#include "scene/look_at.h"

// GLU's rotation in float, multiplied onto the current matrix, then the
// translation by -eye.
extern "C" void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX,
                          GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY,
                          GLdouble upZ) {
  const double eye[3] = {eyeX, eyeY, eyeZ};
  const double centre[3] = {centerX, centerY, centerZ};
  const double up[3] = {upX, upY, upZ};
  const Matrix4<float> m = lookAtRotation<float>(eye, centre, up);
  glMultMatrixf(m.data());
  glTranslated(-eyeX, -eyeY, -eyeZ);
}
