// gluLookAt as GLU defines it. Emscripten's (3.1.6) hands its arguments to
// its matrix library in the wrong order and leaves the matrix as it was, so
// the scene would be seen from the origin; a definition here takes its place.
#include <GL/glu.h>

#include <cmath>

namespace {

void normalize(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

void cross(const float a[3], const float b[3], float result[3]) {
  result[0] = a[1] * b[2] - a[2] * b[1];
  result[1] = a[2] * b[0] - a[0] * b[2];
  result[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// The eye at the origin looking down -z with `up` along +y, multiplied onto
// the current matrix.
extern "C" void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX,
                          GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY,
                          GLdouble upZ) {
  float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                      static_cast<float>(centerZ - eyeZ)};
  float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  float side[3];
  normalize(forward);
  cross(forward, up, side);
  normalize(side);
  cross(side, forward, up);
  // Column by column, as GL stores matrices.
  const GLfloat m[16] = {side[0], up[0], -forward[0], 0.0f,  //
                         side[1], up[1], -forward[1], 0.0f,  //
                         side[2], up[2], -forward[2], 0.0f,  //
                         0.0f,    0.0f,  0.0f,        1.0f};
  glMultMatrixf(m);
  glTranslated(-eyeX, -eyeY, -eyeZ);
}
