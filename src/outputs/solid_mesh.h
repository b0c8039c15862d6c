// A scene's solid as a closed triangle mesh in world coordinates, for the
// writers that need surfaces: freeglut's tessellation of the cone or the
// sphere (scene/solid_tessellation.h), the triangles of its strips that
// cover something, its vertices at one place made one and the cone's
// last ring its tip, placed by the solid's rotation and translation.
//
// Triangles turn counter-clockwise seen from outside, as freeglut's do,
// and every edge joins exactly two of them. Layer and colour are the
// solid's.
#pragma once

#include "outputs/drawn_scene.h"
#include "scene/frame_scene.h"

SolidMesh solidMesh(const SceneSolid& solid);
