// Which parts of a line segment a picture shows: the parts hidden behind a
// solid seen from the eye, and the parts lying on a line drawn earlier that
// covers them (the depth test keeps the first of two lines at one depth).
// A segment runs from p (t = 0) to q (t = 1); parts are spans of t.
#pragma once

#include <array>
#include <vector>

#include "outputs/drawn_scene.h"

struct Span {
  double from = 0.0;
  double to = 0.0;
};

// A solid's faces that turn toward the eye, each with its plane and the
// three planes through the eye and its edges: what does not depend on the
// segment, worked out once for every segment of a frame.
struct FacingFace {
  std::array<double, 3> corner{};
  std::array<double, 3> normal{};
  double onPlane = 0.0;
  std::array<std::array<double, 3>, 3> sides{};
  // Which way each side's plane faces the third corner.
  std::array<double, 3> signs{};
};

struct SolidFacing {
  std::vector<FacingFace> faces;
};

SolidFacing facesSeenFrom(const SolidMesh& solid, Point3 eye);

// Adds the spans of p..q behind the solid's faces that turn toward the eye:
// for a convex solid, exactly what the solid hides. `facing` is the solid's
// faces seen from `eye`.
void addHiddenBy(Point3 p, Point3 q, Point3 eye, const SolidFacing& facing,
                 std::vector<Span>& hidden);
void addHiddenBySolid(Point3 p, Point3 q, Point3 eye, const SolidMesh& solid,
                      std::vector<Span>& hidden);

// The span of p..q that lies on the segment e0..e1 (both on one straight
// line, to a millionth of e0..e1's length), if there is one of any length.
bool liesOn(Point3 p, Point3 q, Point3 e0, Point3 e1, Span& span);

// [0, 1] less the union of `hidden`, in ascending order, without parts
// shorter than a millionth.
std::vector<Span> visibleSpans(std::vector<Span> hidden);
