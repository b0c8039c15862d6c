// ViewProjection: the camera of a frame as GL holds it (the model-view and
// projection matrices, column-major, and the viewport's size), and what it
// makes of scene points: clip coordinates, and window positions in pixels
// with y downward, as a picture file counts them.
#pragma once

#include <array>

#include "geom/point3.h"
#include "scene/frame_scene.h"
#include "scene/screen_lens.h"

struct ViewProjection {
  std::array<double, 16> modelView{};
  std::array<double, 16> projection{};
  int width = 800;
  int height = 600;
};

// The matrices gluLookAt and gluPerspective make (scene/look_at.h), in
// double precision.
ViewProjection lookAtPerspective(Point3 eye, Point3 target, Point3 up, double fovyDegrees,
                                 double aspect, double nearPlane, double farPlane, int width,
                                 int height);

// The camera as GL holds it once start-up's gluPerspective (through `lens`)
// and the frame's gluLookAt (through the scene's camera) are done, bit for
// bit what glGetDoublev reads back, with no GL: a picture of the frame can
// be planned from its scene alone.
ViewProjection viewProjectionOf(const SceneCamera& camera, const ScreenLens& lens, int width,
                                int height);

struct ClipPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 1.0;
};

ClipPoint toClip(const ViewProjection& view, Point3 p);

struct WindowPoint {
  double x = 0.0;
  double y = 0.0;  // downward, 0 at the top
};

// After the perspective division; the point must have w > 0.
WindowPoint toWindow(const ViewProjection& view, const ClipPoint& c);

// Cuts the segment from a to b (clip coordinates) to the part between the
// near and far planes and within `margin` times the window on each side
// (margin 1: the window itself). False when nothing is left.
bool clipSegment(ClipPoint& a, ClipPoint& b, double margin);

// Whether the point lies between the near and far planes.
bool inDepthRange(const ClipPoint& c);
