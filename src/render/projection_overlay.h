// The projection overlay: where the q axis lands under the current
// projection, drawn as a magenta line with a ball at its end (and, on
// request, the three coordinate rays), and the four status lines.
#pragma once

#include <cstdio>

#include "geom/point3.h"
#include "geom/point4.h"

// The ball at the q axis's image: glutSolidSphere's radius, slices and stacks.
inline constexpr double kOverlayBallRadius = 0.1;
inline constexpr int kOverlayBallSlices = 10;
inline constexpr int kOverlayBallStacks = 10;

// Draws the image of (0, 0, 0, length) and writes the projection vector, the
// projected point, the eye and the global step to `console`. When the
// projected point is not finite nothing is drawn but the lines still appear.
void drawProjectionOverlay(float length, Point4 projectionVector, int showRays, float globalStep,
                           Point3 eye, std::FILE* console);
