/*
 * Rebuilds the toolkit's cone and sphere as float vertices and equally long triangle strips.
 * Circle tables give the ring points, the two shape functions lay out vertices and then strip
 * indices, and triangles() unrolls the strips. Sums and roundings are done in a set order, since
 * another order could change the last bits of the vertices.
 */
#include "scene/solid_tessellation.h"

#include <cmath>
#include <cstdlib>

namespace {

// The float nearest pi, as freeglut takes M_PI.
constexpr float kPi = static_cast<float>(3.14159265358979323846);

struct CircleTable {
  std::vector<float> sin;
  std::vector<float> cos;
};

// `n` + 1 points of a circle (of a half circle when `half`), clockwise for
// a negative n; the last repeats the first or is (-1, 0). Each angle is the
// float step times the index in float, its sine and cosine taken in double
// and rounded to float.
CircleTable circleTable(int n, bool half) {
  const int size = std::abs(n);
  // A count of 0 divides by 1 instead; a negative count makes the step negative, which turns the
  // circle clockwise.
  const float angle = static_cast<float>(half ? 1 : 2) * kPi / static_cast<float>(n == 0 ? 1 : n);
  CircleTable t;
  t.sin.resize(static_cast<std::size_t>(size) + 1);
  t.cos.resize(static_cast<std::size_t>(size) + 1);
  t.sin[0] = 0.0f;
  t.cos[0] = 1.0f;
  for (int i = 1; i < size; ++i) {
    const float a = angle * static_cast<float>(i);
    t.sin[i] = static_cast<float>(std::sin(static_cast<double>(a)));
    t.cos[i] = static_cast<float>(std::cos(static_cast<double>(a)));
  }
  // The closing entry is written exactly rather than computed, because the sine of the rounded
  // angle need not be 0.
  t.sin[size] = half ? 0.0f : t.sin[0];
  t.cos[size] = half ? -1.0f : t.cos[0];
  return t;
}

Point3 point(float x, float y, float z) {
  Point3 p;
  p.set(x, y, z);
  return p;
}

void addPair(SolidTessellation& t, int a, int b) {
  t.strips.push_back(a);
  t.strips.push_back(b);
}

}  // namespace

std::vector<std::array<int, 3>> SolidTessellation::triangles() const {
  std::vector<std::array<int, 3>> out;
  for (int s = 0; s < stripCount(); ++s) {
    const int* v = strips.data() + static_cast<std::size_t>(s) * stripLength;
    for (int k = 0; k + 2 < stripLength; ++k) {
      if (k % 2 == 0) {
        out.push_back({v[k], v[k + 1], v[k + 2]});
      } else {
        // For a strip starting 0, 1, 0, 2, k = 1 gives (0, 1, 2): the swap undoes the reversal
        // that each step along a strip brings.
        out.push_back({v[k + 1], v[k], v[k + 2]});
      }
    }
  }
  return out;
}

SolidTessellation coneTessellation(float base, float height, int slices, int stacks) {
  SolidTessellation t;
  // An empty result keeps stripLength at 0, so stripCount() is 0 and triangles() returns nothing.
  if (slices < 1 || stacks < 1) return t;
  const CircleTable c = circleTable(-slices, false);
  const float zStep = height / static_cast<float>(stacks);
  const float rStep = base / static_cast<float>(stacks);
  float z = 0.0f;
  float r = base;
  t.vertices.push_back(point(0.0f, 0.0f, z));
  for (int j = 0; j < slices; ++j) t.vertices.push_back(point(c.cos[j] * r, c.sin[j] * r, z));
  // The base's ring is stored again as the side's first ring. Height and radius are accumulated,
  // so the rounding carries from ring to ring; computing them from i could give other floats.
  for (int i = 0; i < stacks + 1; ++i) {
    for (int j = 0; j < slices; ++j) t.vertices.push_back(point(c.cos[j] * r, c.sin[j] * r, z));
    z += zStep;
    r -= rStep;
  }
  // Every strip, the base's included, has slices + 1 pairs, the last one closing the ring;
  // stripCount() relies on this common length.
  t.stripLength = (slices + 1) * 2;
  for (int j = 0; j < slices; ++j) addPair(t, 0, j + 1);
  addPair(t, 0, 1);
  for (int i = 0; i < stacks; ++i) {
    // Skips the centre and the base's ring: with 12 slices the side's rings start at 13, 25, 37
    // and so on.
    const int offset = 1 + (i + 1) * slices;
    for (int j = 0; j < slices; ++j) addPair(t, offset + j, offset + j + slices);
    addPair(t, offset, offset + slices);
  }
  return t;
}

SolidTessellation sphereTessellation(float radius, int slices, int stacks) {
  SolidTessellation t;
  if (slices < 1 || stacks < 2) return t;
  const CircleTable round = circleTable(-slices, false);
  const CircleTable down = circleTable(stacks, true);
  t.vertices.push_back(point(0.0f, 0.0f, radius));
  for (int i = 1; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) {
      const float x = round.cos[j] * down.sin[i];
      const float y = round.sin[j] * down.sin[i];
      const float z = down.cos[i];
      t.vertices.push_back(point(x * radius, y * radius, z * radius));
    }
  }
  t.vertices.push_back(point(0.0f, 0.0f, -radius));
  // With 10 slices and 10 stacks there are 92 vertices, so the south pole is 91.
  const int south = static_cast<int>(t.vertices.size()) - 1;
  t.stripLength = (slices + 1) * 2;
  for (int j = 0; j < slices; ++j) addPair(t, j + 1, 0);
  addPair(t, 1, 0);
  // Joins each ring to the one below it, the lower vertex first in each pair. With two stacks the
  // loop does not run and both caps share the only ring.
  for (int i = 0; i < stacks - 2; ++i) {
    const int offset = 1 + i * slices;
    for (int j = 0; j < slices; ++j) addPair(t, offset + j + slices, offset + j);
    addPair(t, offset + slices, offset);
  }
  // Start of the lowest ring, 81 for 10 slices and 10 stacks.
  const int offset = 1 + (stacks - 2) * slices;
  for (int j = 0; j < slices; ++j) addPair(t, south, offset + j);
  addPair(t, south, offset);
  return t;
}

// Any shape other than the cone is made as a sphere, and its height is not read.
SolidTessellation solidTessellation(const SceneSolid& solid) {
  if (solid.shape == SolidShape::kCone) {
    return coneTessellation(static_cast<float>(solid.radius), static_cast<float>(solid.height),
                            solid.slices, solid.stacks);
  }
  return sphereTessellation(static_cast<float>(solid.radius), solid.slices, solid.stacks);
}
