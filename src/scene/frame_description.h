// The frame in words, from its scene: what is drawn and where, for a reader
// who cannot see it, and what the last key or drag changed. Every program
// says the same words of the same frame (the renderer's --describe, the
// page's description region, the Python module).
//
// Numbers: the cage's extent and the vertices are the scene's world
// coordinates; the q axis's image, the eye and the projection vector are the
// report's values, cut to two decimals as its status lines cut them. Each is
// written as the console writes a float (geom/console_format.h).
//
// Screen words come from the camera: a point's place is where the lens puts
// it (screen_lens.h). Across and up the screen is read in thirds: "the left
// third" below x = -1/3, "the middle" up to 1/3, "the right third" up to the
// edge, and "beyond the left edge" past it (bottom and top alike).
//
// Changes (describeChange), with these thresholds:
// - the cage moved left, right, up or down when the middle of its extent on
//   the screen moved by kMoveThreshold (a fortieth of the screen's width or
//   height) or more;
// - it grew or shrank when the larger side of its extent on the screen
//   changed by kSizeThreshold (five per cent) or more, by the nearest of a
//   tenth, a fifth, a quarter, a third, a half, two thirds and three
//   quarters; growth of seven eighths or more is said as times its size
//   ("grew to 3 times its size"), shrinking past seven eighths as "to less
//   than a quarter";
// - it came nearer or went farther when its nearest point's distance from
//   the eye changed by kSizeThreshold or more;
// - switches, the step, the meridian and the projection vector whenever
//   they differ; the camera as a pan (the target moved), a zoom (the eye's
//   distance to the target changed by kDistanceThreshold, a thousandth, or
//   more) or a turn (the eye went round).
#pragma once

#include <string>

#include "geom/point3.h"
#include "geom/point4.h"
#include "scene/frame_scene.h"
#include "scene/screen_lens.h"

inline constexpr double kMoveThreshold = 0.05;
inline constexpr double kSizeThreshold = 0.05;
inline constexpr double kDistanceThreshold = 0.001;

struct Span {
  double low = 0.0;
  double high = 0.0;
};

// What a description says, read from a scene.
struct FrameFacts {
  // The cage: the meridian's strips and all their vertices.
  int strips = 0;
  int vertices = 0;
  Span worldX;
  Span worldY;
  Span worldZ;
  // On the screen, of the vertices between the near and far planes.
  int verticesInDepth = 0;
  Span screenX;
  Span screenY;
  Span distance;

  bool grid = false;
  bool axes = false;
  bool rays = false;
  // The overlay's status, shown with the axes.
  bool status = false;
  // The q axis's image drawn (finite).
  bool qDrawn = false;
  Point3 qImage;
  ScreenPoint qScreen;
  Point4 projectionVector;
  float globalStep = 0.0f;
  int meridianIndex = 0;
  int angleStep = 0;
  SceneCamera camera;
};

FrameFacts frameFacts(const FrameScene& scene, const ScreenLens& lens);

// Lines of plain text, each ended by a newline: the cage, its place on the
// screen, against the axes, the q axis, the guides, the step and the
// projection vector, the eye.
std::string describeFrame(const FrameFacts& facts);

// One line of sentences on what differs from `before` to `after`, ended by
// a newline: "The cage moved left and grew by a quarter." "Nothing
// changed." when nothing did.
std::string describeChange(const FrameFacts& before, const FrameFacts& after);

// The cage walked point by point (the page's arrows): its strips in draw
// order, counted from 0 here and from 1 in the words.
int cageStripCount(const FrameScene& scene);
// 0 for a strip that is not there.
int cageStripLength(const FrameScene& scene, int strip);
// "Strip 2 of 24, point 5 of 75: x 0.5, y -0.25, z 1, on the screen left to
// right in the middle, bottom to top in the top third." The coordinates are
// the vertex's, as the console writes floats; "" for a point not there.
std::string describeCagePoint(const FrameScene& scene, const ScreenLens& lens, int strip,
                              int point);

// The words of the thresholds above, for their tests and the page.
// "grew by a quarter", "shrank by a third", "" below the threshold.
std::string sizeChangeWords(double before, double after);
// "the left third", "the middle", "beyond the top edge" ...; `across` picks
// left and right, else bottom and top.
const char* screenPlaceWords(double place, bool across);
