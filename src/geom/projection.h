// Parallel projection of four-space onto the hyperplane q = 0 along a
// direction, dropping q.
#pragma once

#include "point3.h"
#include "point4.h"

// Each component is c - (q * vc) / vq, evaluated in double from the float
// inputs in that order and rounded to float once. direction.q must not be 0:
// then the result holds infinities or NaN, as IEEE arithmetic gives them.
Point3 projectTo3D(Point4 point, Point4 direction);
