// The frame's solids as the toolkit tessellates them: glutSolidCone's and
// glutSolidSphere's vertices, computed in float step by step as freeglut
// 3.4 computes them, and the triangle strips it draws them in. The web's
// GLUT draws these, and the meshes are made of them, so every program
// shows the solids the viewer's freeglut draws.
//
// Conventions, freeglut's:
// - A circle table of `slices` points runs clockwise seen from +z (its
//   angle is 2 pi / -slices), starting at (1, 0); the strips close a
//   ring by repeating its first vertex's index.
// - The cone: its base's centre (0, 0, 0), the base's ring, then
//   `stacks` + 1 rings of the side from the base up, each `slices` points;
//   the radius and height step by base / stacks and height / stacks in
//   float, so the last ring is the tip but for rounding (0.1 less nine
//   steps of 0.1 / 9 leaves 2^-28 x 1.5). One strip for the base, whose
//   every other triangle has the centre twice, then one a stack.
// - The sphere: the pole at +z, `stacks` - 1 rings from the top down, the
//   pole at -z; one strip a stack, the first and the last every other
//   triangle repeating a pole.
// - A cone with no slices or no stacks, or a sphere with no slices or
//   fewer than two stacks, is empty, as freeglut draws nothing for it.
#pragma once

#include <array>
#include <vector>

#include "geom/point3.h"
#include "scene/frame_scene.h"

struct SolidTessellation {
  std::vector<Point3> vertices;
  // stripCount strips of stripLength indices each, one after the other.
  std::vector<int> strips;
  int stripLength = 0;

  int stripCount() const {
    return stripLength > 0 ? static_cast<int>(strips.size()) / stripLength : 0;
  }
  // Strip `strip`'s triangles as GL_TRIANGLE_STRIP makes them: the vertices
  // k, k + 1, k + 2 of the strip, the first two swapped for odd k, so that
  // all turn the same way. Triangles repeating a vertex are included.
  std::vector<std::array<int, 3>> triangles() const;
};

SolidTessellation coneTessellation(float base, float height, int slices, int stacks);
SolidTessellation sphereTessellation(float radius, int slices, int stacks);

// The solid's, with its sizes taken to float as glutSolidCone and
// glutSolidSphere take their doubles.
SolidTessellation solidTessellation(const SceneSolid& solid);
