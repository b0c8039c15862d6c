// The drawing scale: the renderer's pictures at N times the window's size,
// the same picture made larger, without a change to the viewer's drawing.
// The renderer is linked with --wrap=glViewport and --wrap=glLineWidth, so
// every viewport and line width that the drawing (or the renderer) sets is
// multiplied by the scale on its way to GL; the perspective, which depends
// only on the window's aspect, is the same at every scale.
#pragma once

#include <GL/gl.h>

// 1 (the start value) passes everything on as it is. Setting it applies it
// at once to the last viewport and line width set, so that a vector picture
// drawn after scaled frames sees the window's own.
void setDrawingScale(int scale);

// Every line width times `scale` besides (--line-width), in GL and in the
// vector pictures alike; 1 at the start. Applied at once to the last width set.
void setLineScale(GLfloat scale);
GLfloat lineScale();

// For the line width wrap: records `width` as the one last set and gives the
// width to hand to GL.
GLfloat scaledLineWidth(GLfloat width);
