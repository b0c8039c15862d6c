/*
 * Draws each label at its projected point, under the given camera, once as gl2ps text and once as
 * a GLUT bitmap, between a save and a restore of the attributes and both matrix stacks.
 */
#include "outputs/label_drawing.h"

#include <GL/freeglut.h>
#include <gl2ps.h>

void drawAxisLabels(const std::vector<AxisLabel>& labels, const ViewProjection& view) {
  if (labels.empty()) return;
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  // Over everything, in the colour given, whatever the frame left on.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadMatrixd(view.projection.data());
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(view.modelView.data());
  for (const AxisLabel& label : labels) {
    // The colour comes first, since glRasterPos latches the current one for the bitmap.
    glColor3f(label.colour.r, label.colour.g, label.colour.b);
    glRasterPos3f(label.at.x, label.at.y, label.at.z);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    // A clipped point leaves no valid raster position to draw from.
    if (valid == GL_FALSE) continue;
    // Moves the raster position by whole pixels, right and up.
    glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(kLabelOffset),
             static_cast<GLfloat>(kLabelOffset), nullptr);
    // Before the bitmap, because glutBitmapString advances the raster position.
    gl2psText(label.text.c_str(), "Helvetica", kLabelSize);
    glutBitmapString(GLUT_BITMAP_HELVETICA_18,
                     reinterpret_cast<const unsigned char*>(label.text.c_str()));
  }
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}
