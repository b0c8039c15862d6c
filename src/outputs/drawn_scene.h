// DrawnScene: a frame's scene as the writers read it: every line as a
// polyline of floats with its part, colour and width, and every solid as a
// closed triangle mesh (solid_mesh.h) where the frame's matrix puts it, in
// the frame's order. The drawings and the meshes are made from it, so they
// hold exactly what the frame drew.
//
// Conventions: a GL_LINES pair is a line of two points, a strip a line of
// all its points; colours are the floats given to glColor3f, widths
// glLineWidth's pixels. A solid's triangles turn counter-clockwise seen
// from outside.
#pragma once

#include <array>
#include <vector>

#include "geom/point3.h"
#include "scene/frame_scene.h"

// A strip of points.size() - 1 segments (a GL_LINES pair is a strip of two).
struct DrawnLine {
  SceneLayer layer = SceneLayer::kMeridian;
  SceneColour colour;
  float width = 1.0f;
  std::vector<Point3> points;
};

struct SolidMesh {
  SceneLayer layer = SceneLayer::kAxes;
  SceneColour colour;
  std::vector<Point3> vertices;
  std::vector<std::array<int, 3>> triangles;
};

struct DrawnScene {
  Point3 eye;
  std::vector<DrawnLine> lines;
  std::vector<SolidMesh> solids;
};

DrawnScene drawnScene(const FrameScene& scene);
