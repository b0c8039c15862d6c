// ScreenLens: the perspective a frame is seen through (gluPerspective's
// arguments), and where a scene point lands on the screen through it and the
// frame's camera (gluLookAt's arguments, turned as look_at.h turns them), in
// double precision and with no GL.
//
// Screen places are GL's normalised device coordinates: x from -1 (the left
// edge) to 1 (the right edge), y from -1 (the bottom) to 1 (the top). The
// distance is along the view direction, in world units from the eye.
#pragma once

#include "scene/frame_scene.h"

struct ScreenLens {
  double fieldOfViewDegrees = 0.0;
  double aspect = 1.0;
  double nearPlane = 0.0;
  double farPlane = 0.0;
};

struct ScreenPoint {
  double x = 0.0;
  double y = 0.0;
  double distance = 0.0;
  // Between the near and far planes: the frame draws it, on the screen or
  // beside it.
  bool inDepth = false;
};

ScreenPoint screenPoint(const SceneCamera& camera, const ScreenLens& lens, const SceneVertex& v);
