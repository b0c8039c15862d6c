/*
 * Draws the grid planes and axis arrows in GL's immediate mode. A plane or axis is drawn only when
 * its switch equals 1, and both functions leave their last colour current.
 */
#include "view/scene_guides.h"

#include <GL/glut.h>

#include "view/scene_guide_sizes.h"

namespace {

void vertex(int x, int y, int z) { glVertex3d(x, y, z); }

void line(int x0, int y0, int z0, int x1, int y1, int z1) {
  vertex(x0, y0, z0);
  vertex(x1, y1, z1);
}

void axisLine(int x, int y, int z) {
  glBegin(GL_LINES);
  line(0, 0, 0, x, y, z);
  glEnd();
}

// A cone's base sits on the axis end: the matrix is moved there, turned
// (glutSolidCone points along +z) by the caller, and the cone drawn.
void moveToAxisEnd(int x, int y, int z) {
  // Pushed here and popped in drawConeAndReturn: the two must be called in pairs, or the matrix
  // stack drifts and later drawing is displaced.
  glPushMatrix();
  glTranslated(x, y, z);
}

void drawConeAndReturn(double height) {
  glutSolidCone(kConeBase, height, kConeSlices, kConeStacks);
  glPopMatrix();
}

}  // namespace

void drawGridPlanes(int xyPlane, int yzPlane, int xzPlane, int extent) {
  const int e = extent;
  glColor3f(kGridGrey, kGridGrey, kGridGrey);
  glBegin(GL_LINES);
  if (xyPlane == 1) {
    // Both ends are included: an extent of 3 gives 7 lines each way, 14 per plane.
    for (int k = -e; k <= e; ++k) {
      line(-e, k, 0, e, k, 0);
      line(k, -e, 0, k, e, 0);
    }
  }
  if (yzPlane == 1) {
    for (int k = -e; k <= e; ++k) {
      line(0, -e, k, 0, e, k);
      line(0, k, -e, 0, k, e);
    }
  }
  if (xzPlane == 1) {
    for (int k = -e; k <= e; ++k) {
      line(-e, 0, k, e, 0, k);
      line(k, 0, -e, k, 0, e);
    }
  }
  glEnd();
}

void drawAxisArrows(int xAxis, int yAxis, int zAxis, int length) {
  const int l = length;
  glLineWidth(kAxisLineWidth);
  glColor3f(1.0f, 0.0f, 0.0f);
  if (xAxis == 1) {
    axisLine(l, 0, 0);
    moveToAxisEnd(l, 0, 0);
    // A quarter turn about y takes the cone's +z to +x.
    glRotated(90.0, 0.0, 1.0, 0.0);
    drawConeAndReturn(kXConeHeight);
  }
  glColor3f(0.0f, 1.0f, 0.0f);
  if (yAxis == 1) {
    axisLine(0, l, 0);
    moveToAxisEnd(0, l, 0);
    // A quarter turn back about x takes +z to +y; the z axis below needs no turn.
    glRotated(-90.0, 1.0, 0.0, 0.0);
    drawConeAndReturn(kYConeHeight);
  }
  glColor3f(0.0f, 0.0f, 1.0f);
  if (zAxis == 1) {
    axisLine(0, 0, l);
    moveToAxisEnd(0, 0, l);
    drawConeAndReturn(kZConeHeight);
  }
  // Line width is lasting GL state, so it is set back for the lines drawn next.
  glLineWidth(kThinLineWidth);
}
