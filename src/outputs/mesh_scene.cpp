#include "outputs/mesh_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "outputs/segment_visibility.h"

namespace {

constexpr int kTubeSides = 8;
// The balls at the joints are a little wider than the tubes, and the tubes
// stop a quarter of their radius short of each joint: so a tube's end, and
// every corner of it, lies inside the ball (whose faces are at least 0.934
// of its radius from its centre), and no two shells meet in an edge.
constexpr double kJointScale = 1.2;
constexpr double kTubeInset = 0.25;

struct Vec {
  double x, y, z;
};

Vec vec(Point3 p) { return {p.x, p.y, p.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec unit(Vec a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

Point3 point(Vec v) {
  Point3 p;
  p.set(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
  return p;
}

class Builder {
 public:
  MeshPart& part(const SceneColour& colour) {
    for (MeshPart& p : scene_.parts) {
      if (p.colour == colour) return p;
    }
    scene_.parts.push_back({colour, {}, {}, {}});
    return scene_.parts.back();
  }

  MeshScene take() { return std::move(scene_); }

 private:
  MeshScene scene_;
};

unsigned add(MeshPart& part, Vec position, Vec normal) {
  part.vertices.push_back(point(position));
  part.normals.push_back(point(normal));
  return static_cast<unsigned>(part.vertices.size() - 1);
}

// A prism of kTubeSides around the axis from a to b, with flat ends.
void addTube(MeshPart& part, Vec a, Vec b, double radius) {
  const Vec axis = unit(b - a);
  // Any direction across the axis will do; the one least along it is safest.
  const Vec helper = std::abs(axis.x) < 0.6 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  const Vec u = unit(cross(axis, helper));
  const Vec v = cross(axis, u);
  Vec around[kTubeSides];
  for (int k = 0; k < kTubeSides; ++k) {
    const double angle = 6.283185307179586 * k / kTubeSides;
    around[k] = std::cos(angle) * u + std::sin(angle) * v;
  }
  const unsigned side = static_cast<unsigned>(part.vertices.size());
  for (int k = 0; k < kTubeSides; ++k) {
    add(part, a + radius * around[k], around[k]);
    add(part, b + radius * around[k], around[k]);
  }
  for (unsigned k = 0; k < kTubeSides; ++k) {
    const unsigned next = (k + 1) % kTubeSides;
    const unsigned a0 = side + 2 * k, b0 = a0 + 1, a1 = side + 2 * next, b1 = a1 + 1;
    part.triangles.push_back({a0, a1, b1});
    part.triangles.push_back({a0, b1, b0});
  }
  // The ends: fans from their first corner, facing out along the axis.
  const Vec back = -1.0 * axis;
  unsigned startEnd[kTubeSides];
  unsigned finishEnd[kTubeSides];
  for (int k = 0; k < kTubeSides; ++k) {
    startEnd[k] = add(part, a + radius * around[k], back);
    finishEnd[k] = add(part, b + radius * around[k], axis);
  }
  for (int k = 1; k + 1 < kTubeSides; ++k) {
    part.triangles.push_back({startEnd[0], startEnd[k + 1], startEnd[k]});
    part.triangles.push_back({finishEnd[0], finishEnd[k], finishEnd[k + 1]});
  }
}

// The icosahedron once subdivided, on the unit sphere: 42 corners, 80 faces.
struct Icosphere {
  std::vector<Vec> corners;
  std::vector<std::array<unsigned, 3>> faces;
};

const Icosphere& icosphere() {
  static const Icosphere sphere = [] {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    Icosphere s;
    for (const Vec& c : {Vec{-1, t, 0}, Vec{1, t, 0}, Vec{-1, -t, 0}, Vec{1, -t, 0}, Vec{0, -1, t},
                         Vec{0, 1, t}, Vec{0, -1, -t}, Vec{0, 1, -t}, Vec{t, 0, -1}, Vec{t, 0, 1},
                         Vec{-t, 0, -1}, Vec{-t, 0, 1}}) {
      s.corners.push_back(unit(c));
    }
    const std::array<unsigned, 3> faces[] = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::map<std::pair<unsigned, unsigned>, unsigned> middles;
    auto middle = [&s, &middles](unsigned a, unsigned b) {
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      const auto found = middles.find(key);
      if (found != middles.end()) return found->second;
      s.corners.push_back(unit(0.5 * (s.corners[a] + s.corners[b])));
      const unsigned index = static_cast<unsigned>(s.corners.size() - 1);
      middles[key] = index;
      return index;
    };
    for (const auto& f : faces) {
      const unsigned ab = middle(f[0], f[1]);
      const unsigned bc = middle(f[1], f[2]);
      const unsigned ca = middle(f[2], f[0]);
      s.faces.push_back({f[0], ab, ca});
      s.faces.push_back({f[1], bc, ab});
      s.faces.push_back({f[2], ca, bc});
      s.faces.push_back({ab, bc, ca});
    }
    return s;
  }();
  return sphere;
}

void addJoint(MeshPart& part, Vec centre, double radius) {
  const Icosphere& sphere = icosphere();
  const unsigned first = static_cast<unsigned>(part.vertices.size());
  for (const Vec& c : sphere.corners) add(part, centre + radius * c, c);
  for (const auto& f : sphere.faces)
    part.triangles.push_back({first + f[0], first + f[1], first + f[2]});
}

// Flat faces: each triangle with corners of its own, so each has its normal.
void addSolid(MeshPart& part, const SolidMesh& solid) {
  for (const auto& t : solid.triangles) {
    const Vec a = vec(solid.vertices[t[0]]);
    const Vec b = vec(solid.vertices[t[1]]);
    const Vec c = vec(solid.vertices[t[2]]);
    const Vec normal = unit(cross(b - a, c - a));
    part.triangles.push_back({add(part, a, normal), add(part, b, normal), add(part, c, normal)});
  }
}

struct Segment {
  Point3 p;
  Point3 q;
  const DrawnLine* line;
  std::size_t order;
};

// Of two lines in one place the wider keeps it, of two alike the first.
bool keeps(const Segment& other, const Segment& s) {
  if (other.line->width != s.line->width) return other.line->width > s.line->width;
  return other.order < s.order;
}

std::vector<Segment> segmentsOf(const DrawnScene& scene) {
  std::vector<Segment> segments;
  std::set<std::array<float, 6>> seen;
  for (std::size_t i = 0; i < scene.lines.size(); ++i) {
    const DrawnLine& line = scene.lines[i];
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
      const Point3& p = line.points[k];
      const Point3& q = line.points[k + 1];
      const std::array<float, 6> forward{p.x, p.y, p.z, q.x, q.y, q.z};
      const std::array<float, 6> backward{q.x, q.y, q.z, p.x, p.y, p.z};
      if (forward == backward || !seen.insert(std::min(forward, backward)).second) continue;
      segments.push_back({p, q, &line, i});
    }
  }
  return segments;
}

Point3 along(Point3 p, Point3 q, double t) {
  if (t == 0.0) return p;
  if (t == 1.0) return q;
  return point(vec(p) + t * (vec(q) - vec(p)));
}

// The box around a segment, a little larger, to find the few segments that
// can lie on it before the exact test.
struct Box {
  Vec low, high;
};

Box boxOf(const Segment& s) {
  const Vec p = vec(s.p);
  const Vec q = vec(s.q);
  const double pad = 1e-5 * (1.0 + std::sqrt(dot(q - p, q - p)));
  return {{std::min(p.x, q.x) - pad, std::min(p.y, q.y) - pad, std::min(p.z, q.z) - pad},
          {std::max(p.x, q.x) + pad, std::max(p.y, q.y) + pad, std::max(p.z, q.z) + pad}};
}

bool overlap(const Box& a, const Box& b) {
  return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y &&
         a.low.z <= b.high.z && b.low.z <= a.high.z;
}

// Points closer than this many tube radii are one joint: the balls around
// two points a float's step apart would share corners.
constexpr double kWeld = 1e-3;

// The joints, each where the first segment end near it lies.
class Joints {
 public:
  explicit Joints(double weld) : weld_(weld) {}

  std::size_t at(Point3 p) {
    const std::array<long long, 3> cell = cellOf(vec(p));
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        for (long long dz = -1; dz <= 1; ++dz) {
          const auto found = cells_.find({cell[0] + dx, cell[1] + dy, cell[2] + dz});
          if (found == cells_.end()) continue;
          for (std::size_t index : found->second) {
            const Vec d = vec(points_[index]) - vec(p);
            if (dot(d, d) <= weld_ * weld_) return index;
          }
        }
      }
    }
    points_.push_back(p);
    cells_[cell].push_back(points_.size() - 1);
    return points_.size() - 1;
  }

  Point3 point(std::size_t index) const { return points_[index]; }
  std::size_t size() const { return points_.size(); }

 private:
  // Cells beyond 10^15 on a side are one cell: the cast stays defined for
  // the farthest points a float holds.
  long long cell(double v) const {
    const double c = std::floor(v / weld_);
    return static_cast<long long>(std::max(-1e15, std::min(1e15, c)));
  }

  std::array<long long, 3> cellOf(Vec v) const { return {cell(v.x), cell(v.y), cell(v.z)}; }

  double weld_;
  std::vector<Point3> points_;
  std::map<std::array<long long, 3>, std::vector<std::size_t>> cells_;
};

// What of each segment is made: the parts no other line keeps, from joint
// to joint, each once.
struct Piece {
  std::size_t from;
  std::size_t to;
  SceneColour colour;
};

std::vector<Piece> piecesOf(const std::vector<Segment>& segments, Joints& joints) {
  std::vector<Box> boxes;
  boxes.reserve(segments.size());
  for (const Segment& s : segments) boxes.push_back(boxOf(s));
  std::vector<Piece> pieces;
  std::set<std::pair<std::size_t, std::size_t>> made;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    std::vector<Span> covered;
    for (std::size_t j = 0; j < segments.size(); ++j) {
      const Segment& other = segments[j];
      Span span;
      if (j != i && overlap(boxes[i], boxes[j]) && keeps(other, s) &&
          liesOn(s.p, s.q, other.p, other.q, span)) {
        covered.push_back(span);
      }
    }
    for (const Span& span : visibleSpans(covered)) {
      const std::size_t from = joints.at(along(s.p, s.q, span.from));
      const std::size_t to = joints.at(along(s.p, s.q, span.to));
      if (from == to || !made.insert({std::min(from, to), std::max(from, to)}).second) continue;
      pieces.push_back({from, to, s.line->colour});
    }
  }
  return pieces;
}

}  // namespace

std::size_t MeshScene::triangleCount() const {
  std::size_t count = 0;
  for (const MeshPart& part : parts) count += part.triangles.size();
  return count;
}

namespace {

// The largest side of the box around the points of the lines that `take`
// lets through, and around the solids when `solids`.
template <typename Take>
double boxSide(const DrawnScene& scene, Take takeLine, bool solids) {
  bool any = false;
  Vec low{0, 0, 0};
  Vec high{0, 0, 0};
  auto take = [&](const Point3& p) {
    const Vec v = vec(p);
    if (!any) low = high = v;
    any = true;
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  };
  for (const DrawnLine& line : scene.lines) {
    if (!takeLine(line)) continue;
    for (const Point3& p : line.points) take(p);
  }
  if (solids) {
    for (const SolidMesh& solid : scene.solids) {
      for (const Point3& p : solid.vertices) take(p);
    }
  }
  return any ? std::max({high.x - low.x, high.y - low.y, high.z - low.z}) : 0.0;
}

}  // namespace

double cageSide(const DrawnScene& scene) {
  return boxSide(
      scene, [](const DrawnLine& line) { return line.layer == SceneLayer::kMeridian; }, false);
}

float defaultTubeRadius(const DrawnScene& scene) {
  const double all = boxSide(
      scene, [](const DrawnLine&) { return true; }, true);
  const double guides = boxSide(
      scene, [](const DrawnLine& line) { return line.layer != SceneLayer::kMeridian; }, true);
  // Boxes that meet span at most the sum of their sides; only a gap between
  // them, which is no part of either, makes the whole larger.
  const double side = std::min(all, cageSide(scene) + guides);
  return side > 0.0 ? static_cast<float>(side / 200.0) : 0.01f;
}

double drawnSide(const DrawnScene& scene) {
  return boxSide(
      scene, [](const DrawnLine&) { return true; }, true);
}

void addBase(MeshScene& mesh, double tubeRadius) {
  bool any = false;
  Vec low{0, 0, 0};
  Vec high{0, 0, 0};
  for (const MeshPart& part : mesh.parts) {
    for (const Point3& p : part.vertices) {
      const Vec v = vec(p);
      if (!any) low = high = v;
      any = true;
      low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
      high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
  }
  if (!any) return;
  const double top = low.z + tubeRadius;
  const double bottom = low.z - 3.0 * tubeRadius;
  MeshPart* base = nullptr;
  for (MeshPart& p : mesh.parts) {
    if (p.colour == kBaseColour) base = &p;
  }
  if (base == nullptr) {
    mesh.parts.push_back({kBaseColour, {}, {}, {}});
    base = &mesh.parts.back();
  }
  // Each face with corners of its own, counter-clockwise seen from outside.
  const Vec c[8] = {{low.x, low.y, bottom},  {high.x, low.y, bottom}, {high.x, high.y, bottom},
                    {low.x, high.y, bottom}, {low.x, low.y, top},     {high.x, low.y, top},
                    {high.x, high.y, top},   {low.x, high.y, top}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& f : faces) {
    const Vec normal = unit(cross(c[f[1]] - c[f[0]], c[f[2]] - c[f[0]]));
    unsigned k[4];
    for (int i = 0; i < 4; ++i) k[i] = add(*base, c[f[i]], normal);
    base->triangles.push_back({k[0], k[1], k[2]});
    base->triangles.push_back({k[0], k[2], k[3]});
  }
}

void scaleMesh(MeshScene& mesh, double factor) {
  for (MeshPart& part : mesh.parts) {
    for (Point3& p : part.vertices) p = point(factor * vec(p));
  }
}

MeshScene buildMeshScene(const DrawnScene& scene, float tubeRadius) {
  Builder builder;
  const double radius = tubeRadius;
  Joints joints(kWeld * radius);
  const std::vector<Piece> pieces = piecesOf(segmentsOf(scene), joints);
  std::vector<bool> jointMade(joints.size(), false);
  for (const Piece& piece : pieces) {
    MeshPart& part = builder.part(piece.colour);
    const Vec a = vec(joints.point(piece.from));
    const Vec b = vec(joints.point(piece.to));
    for (std::size_t end : {piece.from, piece.to}) {
      if (jointMade[end]) continue;
      jointMade[end] = true;
      addJoint(part, vec(joints.point(end)), kJointScale * radius);
    }
    // A piece shorter than that is filled by the balls at its ends.
    const double length = std::sqrt(dot(b - a, b - a));
    if (length > 2.0 * kTubeInset * radius) {
      const Vec d = (kTubeInset * radius / length) * (b - a);
      addTube(part, a + d, b - d, radius);
    }
  }
  for (const SolidMesh& solid : scene.solids) addSolid(builder.part(solid.colour), solid);
  return builder.take();
}
