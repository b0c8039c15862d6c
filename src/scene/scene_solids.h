// The frame's solids as closed triangle meshes in scene coordinates, with the
// toolkit's tessellation: the axes' cones (glutSolidCone with base radius
// 0.1, 12 slices: a ring of 12 points around the base's centre and the tip)
// and the overlay's ball (glutSolidSphere, radius 0.1, 10 slices and 10
// stacks: poles on the z axis). The cones stand where the frame's
// translation and rotation put them, base on the axis end, tip outward.
//
// Triangles turn counter-clockwise seen from outside, and every edge joins
// exactly two of them. Layer and colour are left to the caller.
#pragma once

#include "scene/frame_scene.h"

enum class ConeAxis { kX, kY, kZ };

// The cone on the end of the axis of `length`: 0.5 high on x and z, 0.6 on y.
SceneSolid axisCone(ConeAxis axis, float length);

// The ball around the image of the q axis.
SceneSolid overlayBall(Point3 centre);
