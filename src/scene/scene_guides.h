// The scene guides as scene steps: the coordinate axes as coloured arrows
// (red x, green y, blue z, each with a cone at its tip) and square line
// grids in the three coordinate planes.
//
// Coordinates are whole world units. A selector adds its axis or plane
// when it is 1. Both leave the line width at 1, which the grid and the
// overlay after them rely on.
#pragma once

#include "scene/frame_scene.h"

// One GL_LINES block in dark grey (the float 0.1): for each selected plane
// and k = -extent .. extent, two lines from -extent to extent.
void addGridPlanes(FrameScene& scene, int xyPlane, int yzPlane, int xzPlane, int extent);

enum class ConeAxis { kX, kY, kZ };

// The cone on the end of the axis of `length`, base on the end and tip
// outward: glutSolidCone of base 0.1, 12 slices and 9 stacks, 0.5 high on x
// and z, 0.6 on y. Its colour is the scene's when it is added.
SceneSolid axisCone(ConeAxis axis, int length);

// Lines of width 3 from the origin to `length` along each selected axis,
// each tipped by a cone pointing outward; the width goes back to 1 at the end.
void addAxisArrows(FrameScene& scene, int xAxis, int yAxis, int zAxis, int length);
