// The scene guides: the coordinate axes as coloured arrows (red x, green y,
// blue z, each with a cone at its tip) and square line grids in the three
// coordinate planes.
//
// Coordinates are whole world units sent to GL as doubles. A selector draws
// its axis or plane when it is 1. Both leave the line width at 1, which the
// grid and the overlay drawn after them rely on.
#pragma once

// One GL_LINES block in dark grey (the float 0.1): for each selected plane
// and k = -extent .. extent, two lines from -extent to extent.
void drawGridPlanes(int xyPlane, int yzPlane, int xzPlane, int extent);

// Lines of width 3 from the origin to `length` along each selected axis,
// each tipped by a cone pointing outward; the width goes back to 1 at the end.
void drawAxisArrows(int xAxis, int yAxis, int zAxis, int length);
