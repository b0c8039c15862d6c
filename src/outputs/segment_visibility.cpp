#include "outputs/segment_visibility.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShortest = 1e-6;
constexpr double kOnPlane = 1e-6;

struct Vec {
  double x, y, z;
};

Vec vec(Point3 p) { return {p.x, p.y, p.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Narrows [t0, t1] to where f(t) = f0 + t (f1 - f0) >= 0.
bool keep(double f0, double f1, double& t0, double& t1) {
  if (f0 < 0.0 && f1 < 0.0) return false;
  if (f0 >= 0.0 && f1 >= 0.0) return true;
  const double t = f0 / (f0 - f1);
  if (f0 < 0.0) {
    t0 = std::max(t0, t);
  } else {
    t1 = std::min(t1, t);
  }
  return t0 < t1;
}

}  // namespace

SolidFacing facesSeenFrom(const SolidMesh& solid, Point3 eye) {
  SolidFacing facing;
  const Vec e = vec(eye);
  for (const auto& triangle : solid.triangles) {
    const Vec a = vec(solid.vertices[triangle[0]]);
    const Vec b = vec(solid.vertices[triangle[1]]);
    const Vec c = vec(solid.vertices[triangle[2]]);
    const Vec normal = cross(b - a, c - a);
    if (dot(normal, e - a) <= 0.0) continue;
    FacingFace face;
    face.corner = {a.x, a.y, a.z};
    face.normal = {normal.x, normal.y, normal.z};
    face.onPlane = kOnPlane * std::sqrt(dot(normal, normal));
    const Vec corners[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      const Vec side = cross(corners[i] - e, corners[(i + 1) % 3] - e);
      const double sign = dot(side, corners[(i + 2) % 3] - e) >= 0.0 ? 1.0 : -1.0;
      face.signs[i] = sign;
      face.sides[i] = {side.x, side.y, side.z};
    }
    facing.faces.push_back(face);
  }
  return facing;
}

void addHiddenBy(Point3 p, Point3 q, Point3 eye, const SolidFacing& facing,
                 std::vector<Span>& hidden) {
  const Vec from = vec(p);
  const Vec to = vec(q);
  const Vec e = vec(eye);
  for (const FacingFace& face : facing.faces) {
    const Vec a{face.corner[0], face.corner[1], face.corner[2]};
    const Vec normal{face.normal[0], face.normal[1], face.normal[2]};
    double t0 = 0.0;
    double t1 = 1.0;
    // Behind the face's plane, seen from the eye, by more than a millionth
    // of a unit: a line on the plane (a grid line across a cone's base) is
    // at the face's depth, and the depth test keeps what came first, the
    // line...
    bool inside =
        keep(-dot(normal, from - a) - face.onPlane, -dot(normal, to - a) - face.onPlane, t0, t1);
    // ... and inside the pyramid from the eye through the face.
    for (int i = 0; inside && i < 3; ++i) {
      const Vec side{face.sides[i][0], face.sides[i][1], face.sides[i][2]};
      const double sign = face.signs[i];
      inside = keep(sign * dot(side, from - e), sign * dot(side, to - e), t0, t1);
    }
    if (inside && t1 - t0 > kShortest) hidden.push_back({t0, t1});
  }
}

void addHiddenBySolid(Point3 p, Point3 q, Point3 eye, const SolidMesh& solid,
                      std::vector<Span>& hidden) {
  addHiddenBy(p, q, eye, facesSeenFrom(solid, eye), hidden);
}

bool liesOn(Point3 p, Point3 q, Point3 e0, Point3 e1, Span& span) {
  const Vec a = vec(e0);
  const Vec d = vec(e1) - a;
  const double length2 = dot(d, d);
  if (length2 == 0.0) return false;
  const double tolerance = 1e-6 * std::sqrt(length2);
  // Positions of p and q along e0..e1 (0 at e0, 1 at e1) and their distances
  // from its line.
  const Vec from = vec(p);
  const Vec to = vec(q);
  const double sp = dot(from - a, d) / length2;
  const double sq = dot(to - a, d) / length2;
  const Vec offP = (from - a) - sp * d;
  const Vec offQ = (to - a) - sq * d;
  if (std::sqrt(dot(offP, offP)) > tolerance || std::sqrt(dot(offQ, offQ)) > tolerance) {
    return false;
  }
  if (sp == sq) return false;
  // Where p..q enters and leaves [0, 1] of e0..e1, in p..q's own t.
  double t0 = (0.0 - sp) / (sq - sp);
  double t1 = (1.0 - sp) / (sq - sp);
  if (t0 > t1) std::swap(t0, t1);
  t0 = std::max(t0, 0.0);
  t1 = std::min(t1, 1.0);
  if (t1 - t0 <= kShortest) return false;
  span = {t0, t1};
  return true;
}

std::vector<Span> visibleSpans(std::vector<Span> hidden) {
  std::sort(hidden.begin(), hidden.end(),
            [](const Span& a, const Span& b) { return a.from < b.from; });
  std::vector<Span> visible;
  double start = 0.0;
  for (const Span& h : hidden) {
    if (h.from - start > kShortest) visible.push_back({start, h.from});
    start = std::max(start, h.to);
  }
  if (1.0 - start > kShortest) visible.push_back({start, 1.0});
  return visible;
}
