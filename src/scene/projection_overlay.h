// The projection overlay as scene steps: where the q axis lands under the
// current projection, a magenta line with a ball at its end (and, on
// request, the three coordinate rays), and the values of its four status
// lines.
#pragma once

#include "geom/point3.h"
#include "geom/point4.h"
#include "scene/frame_scene.h"

// The ball at the q axis's image: glutSolidSphere's radius, slices and stacks.
inline constexpr double kOverlayBallRadius = 0.1;
inline constexpr int kOverlayBallSlices = 10;
inline constexpr int kOverlayBallStacks = 10;

// The ball around the image of the q axis; its colour is the scene's when it
// is added.
SceneSolid overlayBall(Point3 centre);

// Adds the image of (0, 0, 0, length) and the status lines' place and
// values. When the projected point is not finite nothing is drawn but the
// status lines are still written.
void addProjectionOverlay(FrameScene& scene, float length, Point4 projectionVector, int showRays,
                          float globalStep, Point3 eye);
