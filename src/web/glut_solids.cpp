// glutSolidSphere and glutSolidCone, which emscripten's GLUT lacks: the same
// geometry as freeglut's, with the slices and stacks the caller asks for.
// The viewer draws them unlit in one colour, so only their outline shows and
// no normals are sent. Nothing is allocated: they are drawn every frame.
#include <GL/glut.h>

#include <cmath>

namespace {

constexpr double kTurn = 6.283185307179586;

void vertex(double x, double y, double z) {
  glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

// The point of the circle of radius r at height z, `slice` steps of
// `slices` round the z axis.
void ringVertex(double r, double z, int slice, int slices) {
  const double angle = kTurn * slice / slices;
  vertex(r * std::cos(angle), r * std::sin(angle), z);
}

}  // namespace

// Centred on the origin: `stacks` bands from the pole at +z to the pole at
// -z, each cut into `slices` round the z axis.
extern "C" void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
  if (slices < 1 || stacks < 1) return;
  for (int i = 0; i < stacks; ++i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j <= slices; ++j) {
      for (int ring = i; ring <= i + 1; ++ring) {
        const double polar = kTurn / 2.0 * ring / stacks;
        ringVertex(radius * std::sin(polar), radius * std::cos(polar), j, slices);
      }
    }
    glEnd();
  }
}

// Base of radius `base` on the plane z = 0, apex at z = height: the base
// disc, then `stacks` bands of the side, each cut into `slices`.
extern "C" void glutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks) {
  if (slices < 1 || stacks < 1) return;
  glBegin(GL_TRIANGLE_FAN);
  vertex(0.0, 0.0, 0.0);
  for (int j = slices; j >= 0; --j) ringVertex(base, 0.0, j, slices);
  glEnd();
  for (int i = 0; i < stacks; ++i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j <= slices; ++j) {
      for (int band = i; band <= i + 1; ++band) {
        ringVertex(base * (stacks - band) / stacks, height * band / stacks, j, slices);
      }
    }
    glEnd();
  }
}
