/*
 * Queries GL's current state, so the frame's context must be current and its matrices not yet
 * changed.
 */
#include "headless/current_view.h"

#include <GL/gl.h>

ViewProjection currentViewProjection() {
  ViewProjection view;
  glGetDoublev(GL_MODELVIEW_MATRIX, view.modelView.data());
  glGetDoublev(GL_PROJECTION_MATRIX, view.projection.data());
  GLint viewport[4] = {0, 0, 800, 600};
  glGetIntegerv(GL_VIEWPORT, viewport);
  view.width = viewport[2];
  view.height = viewport[3];
  return view;
}
