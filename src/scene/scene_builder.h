// The one builder of the frame's scene: every program makes its frames'
// scenes here, from what the frame depends on, so they all draw, write and
// describe the same frame.
#pragma once

#include "geom/matrix5.h"
#include "geom/point3.h"
#include "geom/point4.h"
#include "scene/frame_scene.h"

// The q axis of the overlay runs from the origin to (0, 0, 0, 3).
inline constexpr float kOverlayLength = 3.0f;

// Everything a frame depends on. Switches are ints holding 0 or 1; angles
// in degrees; `composite` is the collection composed for the global step.
struct SceneInputs {
  int showGrid = 0;
  int showAxes = 1;
  int showMeridians = 1;
  int showRays = 0;
  int meridianIndex = 1;
  int angleStep = 15;
  Point4 projectionVector;
  float globalStep = 0.0f;
  Matrix5 composite;
  Point3 eye;
  Point3 target;
  Point3 up;
};

// Clears `scene` (keeping its storage) and builds the frame into it: the
// grid when showGrid is 1; the axes, the overlay and its status lines when
// showAxes is 1; the meridian when showMeridians is 1.
void buildFrameScene(const SceneInputs& inputs, FrameScene& scene);
