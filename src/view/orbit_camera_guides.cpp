// The camera's two guide switches, kept apart from the camera's math so that
// the math links without GL.
#include "view/orbit_camera.h"
#include "view/scene_guide_sizes.h"
#include "view/scene_guides.h"

void OrbitCamera::drawGrid() const {
  if (showGrid == 1) {
    drawGridPlanes(1, 1, 1, kGridExtent);
  }
}

void OrbitCamera::drawAxes() const {
  if (showAxes == 1) {
    drawAxisArrows(1, 1, 1, kAxisLength);
  }
}
