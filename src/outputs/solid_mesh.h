// A scene's solid as a closed triangle mesh in world coordinates, for the
// writers that need surfaces: the cone (glutSolidCone's base ring of
// `slices` points around the base's centre, and the tip) and the sphere
// (glutSolidSphere's poles on the local z axis, `stacks` - 1 rings of
// `slices` points), placed by the solid's rotation and translation. The
// toolkit's subdivision of a cone's side into stacks is flat and is left
// out.
//
// Triangles turn counter-clockwise seen from outside, and every edge joins
// exactly two of them. Layer and colour are the solid's.
#pragma once

#include "outputs/drawn_scene.h"
#include "scene/frame_scene.h"

SolidMesh solidMesh(const SceneSolid& solid);
