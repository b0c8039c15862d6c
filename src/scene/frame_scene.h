// FrameScene: what one frame draws, as plain data in the scene's 3-D
// coordinates, before the camera: every line strip with its colour and
// width, and the solids (the axes' cones, the overlay's ball) as closed
// triangle meshes tessellated as the toolkit draws them. The drawings and
// the meshes are made from it, so they hold exactly what the frame drew.
//
// Conventions: lines and solids are kept in the frame's drawing order, each
// marked with the part of the frame that drew it; colours are the floats
// given to glColor3f; widths are glLineWidth's pixels. A solid's triangles
// turn counter-clockwise seen from outside.
#pragma once

#include <array>
#include <vector>

#include "geom/matrix5.h"
#include "geom/point3.h"
#include "geom/point4.h"

// In the order the frame draws them.
enum class SceneLayer { kGrid, kAxes, kOverlay, kMeridian };

struct SceneColour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

inline bool operator==(const SceneColour& a, const SceneColour& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A strip of points.size() - 1 segments (a GL_LINES pair is a strip of two).
struct SceneLine {
  SceneLayer layer = SceneLayer::kMeridian;
  SceneColour colour;
  float width = 1.0f;
  std::vector<Point3> points;
};

struct SceneSolid {
  SceneLayer layer = SceneLayer::kAxes;
  SceneColour colour;
  std::vector<Point3> vertices;
  std::vector<std::array<int, 3>> triangles;
};

struct FrameScene {
  Point3 eye;
  std::vector<SceneLine> lines;
  std::vector<SceneSolid> solids;
};

// Everything a frame's drawing depends on.
struct SceneInputs {
  int showGrid = 0;
  int showAxes = 1;
  int showMeridians = 1;
  int showRays = 0;
  int meridianIndex = 1;
  int angleStep = 15;
  Point4 projectionVector;
  Matrix5 composite;
  Point3 eye;
};

FrameScene buildFrameScene(const SceneInputs& inputs);

// The inputs of the viewer's current state (its view state, camera and
// collection), as the next frame would draw them.
SceneInputs currentSceneInputs();
