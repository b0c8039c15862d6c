#include "outputs/solid_mesh.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "scene/solid_tessellation.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Local {
  double x, y, z;
};

// a * u + b * v for a and b in {-1, 0, 1}, a zero term left out, so that a
// quarter turn moves coordinates exactly, the sign of a zero included.
double turned(int a, double u, int b, double v) {
  if (a == 0) return b < 0 ? -v : v;
  if (b == 0) return a < 0 ? -u : u;
  return a * u + b * v;
}

// glRotated by a whole number of quarter turns about a coordinate axis;
// false for any other rotation.
bool quarterTurn(const SceneRotation& r, Local& p) {
  const double quarters = r.angle / 90.0;
  if (quarters != std::floor(quarters)) return false;
  const int k = static_cast<int>(std::fmod(std::fmod(quarters, 4.0) + 4.0, 4.0));
  const int c[] = {1, 0, -1, 0};
  const int s[] = {0, 1, 0, -1};
  const Local q = p;
  if (r.x > 0.0 && r.y == 0.0 && r.z == 0.0) {
    p = {q.x, turned(c[k], q.y, -s[k], q.z), turned(s[k], q.y, c[k], q.z)};
  } else if (r.x == 0.0 && r.y > 0.0 && r.z == 0.0) {
    p = {turned(c[k], q.x, s[k], q.z), q.y, turned(-s[k], q.x, c[k], q.z)};
  } else if (r.x == 0.0 && r.y == 0.0 && r.z > 0.0) {
    p = {turned(c[k], q.x, -s[k], q.y), turned(s[k], q.x, c[k], q.y), q.z};
  } else {
    return false;
  }
  return true;
}

// Any other rotation, about the normalised axis (Rodrigues' formula).
Local rotated(const SceneRotation& r, const Local& p) {
  const double length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  const double ux = r.x / length;
  const double uy = r.y / length;
  const double uz = r.z / length;
  const double angle = r.angle * kPi / 180.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dot = ux * p.x + uy * p.y + uz * p.z;
  return {p.x * c + (uy * p.z - uz * p.y) * s + ux * dot * (1.0 - c),
          p.y * c + (uz * p.x - ux * p.z) * s + uy * dot * (1.0 - c),
          p.z * c + (ux * p.y - uy * p.x) * s + uz * dot * (1.0 - c)};
}

// A zero offset is not added, so that the sign of a zero stays as the
// rotation left it.
double offset(double value, double by) { return by == 0.0 ? value : value + by; }

// Where the frame's matrix puts a point of the solid's own frame.
Point3 placed(const SceneSolid& solid, Local p) {
  if (solid.rotated && !quarterTurn(solid.rotation, p)) p = rotated(solid.rotation, p);
  Point3 out;
  out.set(static_cast<float>(offset(p.x, solid.translation.x)),
          static_cast<float>(offset(p.y, solid.translation.y)),
          static_cast<float>(offset(p.z, solid.translation.z)));
  return out;
}

// freeglut steps the cone's radius down in float and ends its side on a
// ring as wide as the rounding leaves (2^-28 x 1.5 for the axes' cones)
// rather than on the tip: a hole a closed surface cannot have. That ring is
// taken as the tip it stands for, the axis's point at its height.
void closeConeTip(const SceneSolid& solid, SolidTessellation& cone) {
  const std::size_t ring = static_cast<std::size_t>(solid.slices);
  for (std::size_t k = cone.vertices.size() - ring; k < cone.vertices.size(); ++k) {
    cone.vertices[k].set(0.0f, 0.0f, cone.vertices[k].z);
  }
}

// Vertices at one place become one, the first of them (0 and -0 are one
// place): the base's ring is the side's first ring again, and the tip one
// point.
std::vector<int> welded(const std::vector<Point3>& vertices, std::vector<Point3>& kept) {
  std::vector<int> to;
  to.reserve(vertices.size());
  for (const Point3& v : vertices) {
    int index = -1;
    for (std::size_t k = 0; k < kept.size() && index < 0; ++k) {
      if (kept[k].x == v.x && kept[k].y == v.y && kept[k].z == v.z) index = static_cast<int>(k);
    }
    if (index < 0) {
      index = static_cast<int>(kept.size());
      kept.push_back(v);
    }
    to.push_back(index);
  }
  return to;
}

// The strips' triangles, each once: those with a vertex twice (the base's
// centre, the poles, the tip) cover nothing and are left out.
void addSurface(const SceneSolid& solid, SolidMesh& mesh) {
  SolidTessellation t = solidTessellation(solid);
  if (t.vertices.empty()) return;
  if (solid.shape == SolidShape::kCone) closeConeTip(solid, t);
  std::vector<Point3> local;
  const std::vector<int> to = welded(t.vertices, local);
  for (const Point3& v : local) mesh.vertices.push_back(placed(solid, {v.x, v.y, v.z}));
  for (const auto& triangle : t.triangles()) {
    const int a = to[static_cast<std::size_t>(triangle[0])];
    const int b = to[static_cast<std::size_t>(triangle[1])];
    const int c = to[static_cast<std::size_t>(triangle[2])];
    if (a != b && b != c && c != a) mesh.triangles.push_back({a, b, c});
  }
}

}  // namespace

SolidMesh solidMesh(const SceneSolid& solid) {
  SolidMesh mesh;
  mesh.layer = solid.layer;
  mesh.colour = solid.colour;
  addSurface(solid, mesh);
  return mesh;
}
