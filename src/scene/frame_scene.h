// FrameScene: one frame of the viewer as plain data, in the order it is
// drawn. One builder makes it (scene_builder.h) and everything that shows
// the frame walks it: the viewer's GL emitter, the vector drawings, the
// meshes. Nothing else describes the frame.
//
// Conventions:
// - World units, before the camera. Vertices are the doubles GL receives:
//   whole numbers for the guides, floats widened for the overlay and the
//   meridian. Colours are the floats given to glColor3f, widths
//   glLineWidth's pixels, rotation angles degrees.
// - `steps` is the draw order. A step sets the colour or the line width,
//   draws a line block or a solid, or marks where the overlay's status
//   lines are written. Colour and width are GL state: a step that sets
//   them holds until the next one, into the next frame too, and each block
//   and solid also records the colour and width it is drawn with.
// - A line block is one glBegin ... glEnd of GL_LINES (pairs) or
//   GL_LINE_STRIP. A block that changes colour inside its glBegin ... glEnd
//   (the overlay's rays) is kept as blocks of one colour each, the later
//   ones marked as continuing the one before.
// - A solid is glutSolidCone (tip along +z, base on z = 0) or
//   glutSolidSphere (centred), drawn between glPushMatrix and glPopMatrix
//   after glTranslated and, for cones that need it, one glRotated.
// - Draw order: grid, axes (per axis its line, then its cone), overlay
//   (ball, q-axis line, rays) and its status lines, meridian (one strip per
//   first angle, split where a vertex cannot be drawn).
//
// The storage is kept between frames: clear() empties it without freeing,
// so building a frame touches no heap once the first has been built.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "geom/point3.h"
#include "geom/point4.h"

// The parts of the frame, in the order it draws them.
enum class SceneLayer { kGrid, kAxes, kOverlay, kMeridian };

// The layers' names, as every reader of the scene calls them: "grid", "axes",
// "overlay", "meridian".
const char* layerName(SceneLayer layer);

enum class LinePrimitive { kLines, kLineStrip };

enum class SolidShape { kCone, kSphere };

struct SceneColour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

inline bool operator==(const SceneColour& a, const SceneColour& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Left unset when default-constructed, so that the scene's storage can make
// room for vertices without filling it first; write SceneVertex{} for zero.
struct SceneVertex {
  double x;
  double y;
  double z;
};

// std::allocator, except that the room a resize makes is left as it is
// rather than filled, for a builder that makes room and then writes it.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  explicit UnfilledAllocator(const UnfilledAllocator<U>& /*other*/) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct LineBlock {
  SceneLayer layer = SceneLayer::kMeridian;
  LinePrimitive primitive = LinePrimitive::kLineStrip;
  SceneColour colour;
  float width = 1.0f;
  // The colour is set inside the glBegin, before the first vertex, rather
  // than by a step before the block.
  bool setsColour = false;
  // Drawn inside the previous block's glBegin ... glEnd.
  bool continuesPrevious = false;
  // Into FrameScene::vertices.
  int firstVertex = 0;
  int vertexCount = 0;
};

// glRotated's angle in degrees about the axis (x, y, z).
struct SceneRotation {
  double angle = 0.0;
  double x = 0.0;
  double y = 0.0;
  double z = 1.0;
};

struct SceneSolid {
  SceneLayer layer = SceneLayer::kAxes;
  SolidShape shape = SolidShape::kCone;
  SceneColour colour;
  SceneVertex translation{};
  bool rotated = false;
  SceneRotation rotation;
  // The cone's base radius or the sphere's radius.
  double radius = 0.0;
  double height = 0.0;  // cones only
  int slices = 0;
  int stacks = 0;
};

enum class SceneStepKind { kColour, kLineWidth, kLines, kSolid, kStatusLines };

struct SceneStep {
  SceneStepKind kind = SceneStepKind::kColour;
  SceneLayer layer = SceneLayer::kGrid;
  SceneColour colour;  // kColour
  float width = 1.0f;  // kLineWidth
  int index = 0;       // kLines: into blocks; kSolid: into solids
};

// gluLookAt's arguments.
struct SceneCamera {
  Point3 eye;
  Point3 target;
  Point3 up;
};

// What the overlay's four console lines show.
struct SceneStatus {
  Point4 projectionVector;
  // The image of the overlay's q axis end; not finite when the projection
  // cannot place it.
  Point3 qImage;
  Point3 eye;
  float globalStep = 0.0f;
};

class FrameScene {
 public:
  FrameScene();

  // Empty, keeping the storage.
  void clear();

  SceneCamera camera;
  // The status lines are written only when the overlay is shown.
  bool hasStatus = false;
  SceneStatus status;
  // The frame's closing line: "Gipermeridian #" index " of " step.
  int meridianIndex = 0;
  int angleStep = 0;

  std::vector<SceneStep> steps;
  std::vector<LineBlock> blocks;
  std::vector<SceneSolid> solids;
  std::vector<SceneVertex, UnfilledAllocator<SceneVertex>> vertices;

  // Building: each call appends a step.
  void setColour(SceneLayer layer, SceneColour colour);
  void setLineWidth(SceneLayer layer, float width);
  // Begins a block with the current colour and width; vertices follow.
  void beginBlock(SceneLayer layer, LinePrimitive primitive);
  // The same, its vertices written by the caller from vertices[first] on,
  // who sets vertexCount.
  void beginBlockAt(SceneLayer layer, LinePrimitive primitive, int first);
  // glColor3f inside the open block: before its first vertex it is the
  // block's own colour, later a new block that continues it.
  void setColourInBlock(SceneColour colour);
  void addVertex(double x, double y, double z);
  // Drawn in the current colour.
  void addSolid(const SceneSolid& solid);
  void markStatusLines();

  // The state the steps so far leave, as a block begun now would get it.
  SceneColour currentColour() const { return colour_; }
  float currentWidth() const { return width_; }

  // The index of the step that marks the status lines; steps.size() when
  // there are none.
  std::size_t statusLinesStep() const;

  const SceneVertex* blockVertices(const LineBlock& block) const {
    return vertices.data() + block.firstVertex;
  }

 private:
  SceneColour colour_;
  float width_ = 1.0f;
};
