// glutSolidSphere and glutSolidCone, which emscripten's GLUT lacks: freeglut's
// own tessellation (scene/solid_tessellation.h), with the slices and stacks
// the caller asks for. The viewer draws them unlit in one colour, so only
// their outline shows and no normals are sent. Each solid is one block of
// separate triangles (a draw costs the page far more than its vertices):
// the triangles of freeglut's strips, in their order and with their winding,
// those that repeat a vertex included. The viewer draws the same few solids
// in the same colours every frame, so each one's triangles are worked out
// once and kept by the GPU.
#include <GL/glut.h>

#include <cstddef>
#include <vector>

#include "scene/solid_tessellation.h"
#include "web/platform/coloured_draw.h"
#include "web/platform/current_colour.h"

namespace {

struct Vertex {
  GLfloat x, y, z;
};

using Triangles = std::vector<Vertex>;

Triangles triangles(const SolidTessellation& solid) {
  Triangles out;
  for (const auto& t : solid.triangles()) {
    for (int i : t) {
      const Point3& p = solid.vertices[static_cast<std::size_t>(i)];
      out.push_back({p.x, p.y, p.z});
    }
  }
  return out;
}

// The solids drawn so far, by what they were asked for with and their
// colour. A program that asked for ever new ones would have them worked out
// afresh past the first few, not kept without end.
struct SolidKey {
  bool cone;
  double size;
  double height;
  int slices;
  int stacks;
  Rgba colour;

  bool operator==(const SolidKey& other) const {
    return cone == other.cone && size == other.size && height == other.height &&
           slices == other.slices && stacks == other.stacks && colour == other.colour;
  }
};

constexpr std::size_t kKeptSolids = 8;

struct KeptSolid {
  SolidKey key;
  KeptColouredVertices kept;
};

KeptColouredVertices coloured(const Triangles& triangles, const Rgba& colour) {
  KeptColouredVertices out;
  out.vertices.reserve(triangles.size());
  for (const Vertex& v : triangles) {
    out.vertices.push_back({{v.x, v.y, v.z}, colour});
  }
  return out;
}

std::vector<KeptSolid>& keptSolids() {
  static std::vector<KeptSolid> kept;
  return kept;
}

void drawTriangles(const Triangles& triangles) {
  glBegin(GL_TRIANGLES);
  for (const Vertex& v : triangles) glVertex3f(v.x, v.y, v.z);
  glEnd();
}

template <typename Make>
void drawSolid(const SolidKey& key, Make make) {
  std::vector<KeptSolid>& kept = keptSolids();
  for (KeptSolid& solid : kept) {
    if (solid.key == key) {
      drawColoured(GL_TRIANGLES, solid.kept);
      return;
    }
  }
  if (kept.size() < kKeptSolids) {
    kept.push_back({key, coloured(make(), key.colour)});
    drawColoured(GL_TRIANGLES, kept.back().kept);
  } else {
    drawTriangles(make());
  }
}

}  // namespace

// freeglut takes the sizes to float before anything else.
extern "C" void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
  if (slices < 1 || stacks < 2) return;
  drawSolid({false, radius, 0.0, slices, stacks, currentColour()}, [&] {
    return triangles(sphereTessellation(static_cast<float>(radius), slices, stacks));
  });
}

extern "C" void glutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks) {
  if (slices < 1 || stacks < 1) return;
  drawSolid({true, base, height, slices, stacks, currentColour()}, [&] {
    return triangles(
        coneTessellation(static_cast<float>(base), static_cast<float>(height), slices, stacks));
  });
}
