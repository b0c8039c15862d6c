#include "outputs/solid_mesh.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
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

void addCone(const SceneSolid& solid, SolidMesh& cone) {
  const int slices = solid.slices;
  for (int k = 0; k < slices; ++k) {
    const double angle = kTwoPi * k / slices;
    cone.vertices.push_back(
        placed(solid, {solid.radius * std::cos(angle), solid.radius * std::sin(angle), 0.0}));
  }
  const int tip = slices;
  const int base = slices + 1;
  cone.vertices.push_back(placed(solid, {0.0, 0.0, solid.height}));
  cone.vertices.push_back(placed(solid, {0.0, 0.0, 0.0}));
  for (int k = 0; k < slices; ++k) {
    const int next = (k + 1) % slices;
    cone.triangles.push_back({k, next, tip});
    cone.triangles.push_back({base, next, k});
  }
}

void addSphere(const SceneSolid& solid, SolidMesh& ball) {
  const int slices = solid.slices;
  const int stacks = solid.stacks;
  auto add = [&](double x, double y, double z) {
    ball.vertices.push_back(placed(solid, {solid.radius * x, solid.radius * y, solid.radius * z}));
  };
  add(0.0, 0.0, 1.0);
  for (int i = 1; i < stacks; ++i) {
    const double polar = kPi * i / stacks;
    for (int j = 0; j < slices; ++j) {
      const double angle = kTwoPi * j / slices;
      add(std::cos(angle) * std::sin(polar), std::sin(angle) * std::sin(polar), std::cos(polar));
    }
  }
  add(0.0, 0.0, -1.0);
  const int north = 0;
  const int south = 1 + (stacks - 1) * slices;
  auto ring = [slices](int i, int j) { return 1 + (i - 1) * slices + j % slices; };
  for (int j = 0; j < slices; ++j) {
    ball.triangles.push_back({north, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i + 1 < stacks; ++i) {
      ball.triangles.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      ball.triangles.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
    ball.triangles.push_back({south, ring(stacks - 1, j + 1), ring(stacks - 1, j)});
  }
}

}  // namespace

SolidMesh solidMesh(const SceneSolid& solid) {
  SolidMesh mesh;
  mesh.layer = solid.layer;
  mesh.colour = solid.colour;
  if (solid.slices < 1 || solid.stacks < 1) return mesh;
  if (solid.shape == SolidShape::kCone) {
    addCone(solid, mesh);
  } else if (solid.stacks >= 2) {
    addSphere(solid, mesh);
  }
  return mesh;
}
