#include "render/projection_overlay.h"

#include <GL/glut.h>

#include "geom/console_format.h"
#include "geom/numeric.h"
#include "geom/projection.h"
#include "geom/segment4.h"

namespace {

constexpr int kShownDecimals = 2;

void vertex(float x, float y, float z) { glVertex3d(x, y, z); }

void drawBall(const Point3& p) {
  glPushMatrix();
  glTranslated(p.x, p.y, p.z);
  glutSolidSphere(kOverlayBallRadius, kOverlayBallSlices, kOverlayBallStacks);
  glPopMatrix();
}

// The image of the q axis: its start, the origin of four-space, projects to
// the origin under every projection vector, so it is not projected.
void drawAxisImage(const Point3& p) {
  glBegin(GL_LINES);
  vertex(0.0f, 0.0f, 0.0f);
  vertex(p.x, p.y, p.z);
  glEnd();
}

// Per coordinate of P: from its foot on the axis to P, then back to the origin.
void drawRays(const Point3& p) {
  glBegin(GL_LINES);
  glColor3f(1.0f, 0.0f, 0.0f);
  vertex(p.x, 0.0f, 0.0f);
  vertex(p.x, p.y, p.z);
  vertex(p.x, 0.0f, 0.0f);
  vertex(0.0f, 0.0f, 0.0f);
  glColor3f(0.0f, 1.0f, 0.0f);
  vertex(0.0f, p.y, 0.0f);
  vertex(p.x, p.y, p.z);
  vertex(0.0f, p.y, 0.0f);
  vertex(0.0f, 0.0f, 0.0f);
  glColor3f(0.0f, 0.0f, 1.0f);
  vertex(0.0f, 0.0f, p.z);
  vertex(p.x, p.y, p.z);
  vertex(0.0f, 0.0f, p.z);
  vertex(0.0f, 0.0f, 0.0f);
  glEnd();
}

// truncateTo leaves a value it cannot cut (not finite, or too large for its
// int) as it is, so such values are printed whole.
void writeCut(std::FILE* console, float value) {
  writeFloat(console, truncateTo(value, kShownDecimals));
}

// "(a , b , c)": the cut values between parentheses, the line ended.
void writeCutTuple(std::FILE* console, const float* values, int count) {
  writeText(console, "(");
  for (int i = 0; i < count; ++i) {
    if (i > 0) writeText(console, " , ");
    writeCut(console, values[i]);
  }
  writeLine(console, ")");
}

void writeStatusLines(std::FILE* console, Point4 v, const Point3& p, Point3 eye, float globalStep) {
  writeText(console, "Projection Vector (x,y,z,q) ");
  const float vector[] = {v.x, v.y, v.z, v.q};
  writeCutTuple(console, vector, 4);

  writeText(console, "Q 3D Projection (x,y,z) ");
  const float image[] = {p.x, p.y, p.z};
  writeCutTuple(console, image, 3);

  writeText(console, "Eye (x,y,z)  ");
  writeCut(console, eye.x);
  writeText(console, "    ");
  writeCut(console, eye.y);
  writeText(console, "     ");
  writeCut(console, eye.z);
  endLine(console);

  writeText(console, "GLOBAL STEP ");
  writeFloat(console, globalStep);
  endLine(console);
}

}  // namespace

void drawProjectionOverlay(float length, Point4 projectionVector, int showRays, float globalStep,
                           Point3 eye, std::FILE* console) {
  Segment4 qAxis;
  qAxis.set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, length);
  glColor3f(1.0f, 0.0f, 1.0f);
  const Point3 image = projectTo3D(qAxis.end, projectionVector);
  if (isFinite(image)) {
    drawBall(image);
    drawAxisImage(image);
    if (showRays == 1) {
      drawRays(image);
    }
  }
  writeStatusLines(console, projectionVector, image, eye, globalStep);
}
