/*
 * Sends a meridian to GL as line strips. drawMeridianStrips prepares the geometry once, then fills
 * one reused buffer per strip and emits it before the next strip overwrites it.
 */
#include "render/meridian.h"

#include <GL/gl.h>

void emitMeridianStrip(const MeridianStrip& strip) {
  // Whether a glBegin awaits its glEnd. Finite, finite, not finite, finite gives two strips, and
  // several bad vertices in a row end the strip only once.
  bool open = false;
  for (int k = 0; k < strip.vertexCount; ++k) {
    const Point3& v = strip.vertices[k];
    if (!isFinite(v)) {
      if (open) {
        glEnd();
        open = false;
      }
      continue;
    }
    if (!open) {
      glBegin(GL_LINE_STRIP);
      open = true;
    }
    glVertex3d(v.x, v.y, v.z);
  }
  if (open) {
    glEnd();
  }
}

void drawMeridianStrips(int meridianIndex, int angleStep, const Matrix5& composite,
                        Point4 projectionVector) {
  // About 40 KB of tables: static rather than on the stack of every frame;
  // frames are drawn on one thread only.
  static MeridianGeometry geometry;
  static MeridianStrip strip;
  geometry.prepare(meridianIndex, angleStep, composite, projectionVector);
  for (int i = 0; i < geometry.stripCount(); ++i) {
    geometry.computeStrip(i, strip);
    emitMeridianStrip(strip);
  }
}

void drawMeridian(int meridianIndex, int angleStep, const Matrix5& composite,
                  Point4 projectionVector) {
  glLineWidth(1.0f);
  glColor3f(0.0f, 0.0f, 0.0f);
  drawMeridianStrips(meridianIndex, angleStep, composite, projectionVector);
  glColor3f(0.0f, 1.0f, 0.0f);
}
