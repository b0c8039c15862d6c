// glutSolidSphere and glutSolidCone, which emscripten's GLUT lacks: the same
// geometry as freeglut's, with the slices and stacks the caller asks for.
// The viewer draws them unlit in one colour, so only their outline shows and
// no normals are sent. Each solid is one block of separate triangles (a draw
// costs the page far more than its vertices): the triangles of freeglut's
// fans and strips, in their order and with their winding. The viewer draws
// the same few solids in the same colours every frame, so each one's
// triangles are worked out once and kept by the GPU.
#include <GL/glut.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "web/platform/coloured_draw.h"
#include "web/platform/current_colour.h"

namespace {

constexpr double kTurn = 6.283185307179586;

struct Vertex {
  GLfloat x, y, z;
};

using Triangles = std::vector<Vertex>;

// The point of the circle of radius r at height z, `slice` steps of
// `slices` round the z axis.
Vertex ringVertex(double r, double z, int slice, int slices) {
  const double angle = kTurn * slice / slices;
  return {static_cast<GLfloat>(r * std::cos(angle)), static_cast<GLfloat>(r * std::sin(angle)),
          static_cast<GLfloat>(z)};
}

// A triangle strip given a vertex at a time, kept as its triangles.
class StripTriangles {
 public:
  explicit StripTriangles(Triangles& out) : out_(out) {}

  void add(const Vertex& v) {
    if (count_ >= 2) {
      // Every second triangle of a strip is turned back to the strip's
      // winding.
      const bool odd = count_ % 2 == 1;
      out_.push_back(odd ? last_ : secondLast_);
      out_.push_back(odd ? secondLast_ : last_);
      out_.push_back(v);
    }
    secondLast_ = last_;
    last_ = v;
    ++count_;
  }

 private:
  Triangles& out_;
  Vertex secondLast_{};
  Vertex last_{};
  int count_ = 0;
};

// Centred on the origin: `stacks` bands from the pole at +z to the pole at
// -z, each cut into `slices` round the z axis.
Triangles sphereTriangles(double radius, int slices, int stacks) {
  Triangles out;
  for (int i = 0; i < stacks; ++i) {
    StripTriangles band(out);
    for (int j = 0; j <= slices; ++j) {
      for (int ring = i; ring <= i + 1; ++ring) {
        const double polar = kTurn / 2.0 * ring / stacks;
        band.add(ringVertex(radius * std::sin(polar), radius * std::cos(polar), j, slices));
      }
    }
  }
  return out;
}

// Base of radius `base` on the plane z = 0, apex at z = height: the base
// disc (a fan round its centre), then `stacks` bands of the side, each cut
// into `slices`.
Triangles coneTriangles(double base, double height, int slices, int stacks) {
  Triangles out;
  const Vertex centre{0.0f, 0.0f, 0.0f};
  for (int j = slices; j > 0; --j) {
    out.push_back(centre);
    out.push_back(ringVertex(base, 0.0, j, slices));
    out.push_back(ringVertex(base, 0.0, j - 1, slices));
  }
  for (int i = 0; i < stacks; ++i) {
    StripTriangles side(out);
    for (int j = 0; j <= slices; ++j) {
      for (int band = i; band <= i + 1; ++band) {
        side.add(ringVertex(base * (stacks - band) / stacks, height * band / stacks, j, slices));
      }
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

extern "C" void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
  if (slices < 1 || stacks < 1) return;
  drawSolid({false, radius, 0.0, slices, stacks, currentColour()},
            [&] { return sphereTriangles(radius, slices, stacks); });
}

extern "C" void glutSolidCone(GLdouble base, GLdouble height, GLint slices, GLint stacks) {
  if (slices < 1 || stacks < 1) return;
  drawSolid({true, base, height, slices, stacks, currentColour()},
            [&] { return coneTriangles(base, height, slices, stacks); });
}
