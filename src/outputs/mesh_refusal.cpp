#include "outputs/mesh_refusal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A float's step at the largest coordinate M is at most 2^-23 M. A radius
// of at least 2^-20 M keeps the tubes' finest step (a quarter of the radius,
// the inset at a joint) two of those steps long and every facet's edge five,
// so no corners of one facet, or of two shells, round onto each other.
constexpr double kLeastRadiusPerCoordinate = 1.0 / 1048576.0;
// A tube wider than half the cage is a lump, no longer the cage's lines.
constexpr double kWidestRadiusPerSide = 0.25;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The cage's points as the frame's builder makes them: 360 / step strips
// of 3 (360 / step + 1) points.
long expectedCagePoints(const FrameScene& frame) {
  if (frame.angleStep <= 0) return 0;
  const long strips = 360 / frame.angleStep;
  return strips * 3 * (strips + 1);
}

long drawnCagePoints(const FrameScene& frame) {
  long points = 0;
  for (const LineBlock& block : frame.blocks) {
    if (block.layer == SceneLayer::kMeridian) points += block.vertexCount;
  }
  return points;
}

double largestCoordinate(const DrawnScene& scene) {
  double largest = 0.0;
  auto take = [&largest](const Point3& p) {
    largest = std::max({largest, std::abs(static_cast<double>(p.x)),
                        std::abs(static_cast<double>(p.y)), std::abs(static_cast<double>(p.z))});
  };
  for (const DrawnLine& line : scene.lines) {
    for (const Point3& p : line.points) take(p);
  }
  for (const SolidMesh& solid : scene.solids) {
    for (const Point3& p : solid.vertices) take(p);
  }
  return largest;
}

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// In double, from the floats: exactly zero only when the float corners
// lie on one line.
struct Corner {
  double x, y, z;
};

bool hasArea(const Corner& a, const Corner& b, const Corner& c) {
  const double ux = b.x - a.x;
  const double uy = b.y - a.y;
  const double uz = b.z - a.z;
  const double vx = c.x - a.x;
  const double vy = c.y - a.y;
  const double vz = c.z - a.z;
  return uy * vz - uz * vy != 0.0 || uz * vx - ux * vz != 0.0 || ux * vy - uy * vx != 0.0;
}

bool hasArea(const Point3& a, const Point3& b, const Point3& c) {
  return hasArea(Corner{a.x, a.y, a.z}, Corner{b.x, b.y, b.z}, Corner{c.x, c.y, c.z});
}

// Whole units of the last decimal, cut toward zero as lib3mf writes them.
Corner rounded(const Point3& p, double unitsPerOne) {
  return {std::trunc(p.x * unitsPerOne), std::trunc(p.y * unitsPerOne),
          std::trunc(p.z * unitsPerOne)};
}

}  // namespace

std::string meshRefusal(const FrameScene& frame, const DrawnScene& scene, float tubeRadius,
                        double millimetresPerUnit) {
  const auto length = [millimetresPerUnit](double units) {
    return millimetresPerUnit > 0.0 ? number(units * millimetresPerUnit) + " mm" : number(units);
  };
  const long expected = expectedCagePoints(frame);
  const long drawn = drawnCagePoints(frame);
  if (drawn < expected) {
    return std::to_string(expected - drawn) + " of the cage's " + std::to_string(expected) +
           " points are beyond a float's range (the collection carries them past 3.4e38)";
  }
  const double side = cageSide(scene);
  if (side == 0.0) {
    return drawn == 0 ? "no cage is drawn, so there is no figure to make"
                      : "the cage is collapsed to a point, so there is no figure to make";
  }
  const double radius = tubeRadius;
  if (radius > kWidestRadiusPerSide * side) {
    return "tubes of radius " + length(radius) + " would swallow the cage, which is " +
           length(side) + " across (a radius of at most " + length(kWidestRadiusPerSide * side) +
           " keeps its lines)";
  }
  const double largest = largestCoordinate(scene);
  const double least = kLeastRadiusPerCoordinate * largest;
  if (radius < least) {
    return "tubes of radius " + length(radius) + " are too thin for coordinates as large as " +
           length(largest) +
           ": their facets would have no area in the file's floats (a radius of " + "at least " +
           length(least) + " is needed)";
  }
  return {};
}

std::string builtMeshRefusal(const MeshScene& mesh) {
  std::size_t notFinite = 0;
  std::size_t flat = 0;
  for (const MeshPart& part : mesh.parts) {
    for (const auto& t : part.triangles) {
      const Point3& a = part.vertices[t[0]];
      const Point3& b = part.vertices[t[1]];
      const Point3& c = part.vertices[t[2]];
      if (!finite(a) || !finite(b) || !finite(c)) {
        ++notFinite;
      } else if (!hasArea(a, b, c)) {
        ++flat;
      }
    }
  }
  if (mesh.triangleCount() == 0) return "the mesh would hold no facet";
  if (notFinite > 0) {
    return std::to_string(notFinite) + " of the mesh's " + std::to_string(mesh.triangleCount()) +
           " facets would have corners beyond a float's range";
  }
  if (flat > 0) {
    return std::to_string(flat) + " of the mesh's " + std::to_string(mesh.triangleCount()) +
           " facets would have no area in the file's floats";
  }
  return {};
}

std::string roundedMeshRefusal(const MeshScene& mesh, int decimals) {
  const double unitsPerOne = std::pow(10.0, decimals);
  std::size_t flat = 0;
  for (const MeshPart& part : mesh.parts) {
    for (const auto& t : part.triangles) {
      if (!hasArea(rounded(part.vertices[t[0]], unitsPerOne),
                   rounded(part.vertices[t[1]], unitsPerOne),
                   rounded(part.vertices[t[2]], unitsPerOne))) {
        ++flat;
      }
    }
  }
  if (flat == 0) return {};
  return std::to_string(flat) + " of the mesh's " + std::to_string(mesh.triangleCount()) +
         " facets would have no area in the file's " + std::to_string(decimals) + " decimals";
}
