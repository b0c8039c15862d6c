/*
 * Records a frame as an ordered list of steps, with the line blocks, solids and vertices those
 * steps point to held in arrays of their own. Colour and width behave as GL state: a setter
 * appends a step and also remembers the value, which later blocks copy, and solids copy the
 * colour. Vertices go to the newest block, so a block must be begun before any vertex or in-block
 * colour is added.
 */
#include "scene/frame_scene.h"

namespace {

// Room for a frame at the viewer's step of 15 degrees with every part shown
// (some 1,900 vertices), and for the meridian's strips broken wherever a
// vertex cannot be drawn, so the viewer's frames never grow the storage.
constexpr std::size_t kVertexRoom = 4096;
constexpr std::size_t kBlockRoom = 1024;
// Each block takes one step; the 64 more are for colours, widths, solids and the status marker.
constexpr std::size_t kStepRoom = kBlockRoom + 64;
constexpr std::size_t kSolidRoom = 8;

// GL's current colour before anything sets it; every block of the frame
// comes after a colour of its own.
constexpr SceneColour kWhite{1.0f, 1.0f, 1.0f};

}  // namespace

const char* layerName(SceneLayer layer) {
  switch (layer) {
    case SceneLayer::kGrid:
      return "grid";
    case SceneLayer::kAxes:
      return "axes";
    case SceneLayer::kOverlay:
      return "overlay";
    default:
      return "meridian";
  }
}

FrameScene::FrameScene() {
  steps.reserve(kStepRoom);
  blocks.reserve(kBlockRoom);
  solids.reserve(kSolidRoom);
  vertices.reserve(kVertexRoom);
  clear();
}

void FrameScene::clear() {
  camera = SceneCamera{};
  hasStatus = false;
  status = SceneStatus{};
  meridianIndex = 0;
  angleStep = 0;
  steps.clear();
  blocks.clear();
  solids.clear();
  vertices.clear();
  colour_ = kWhite;
  width_ = 1.0f;
}

void FrameScene::setColour(SceneLayer layer, SceneColour colour) {
  SceneStep step;
  step.kind = SceneStepKind::kColour;
  step.layer = layer;
  step.colour = colour;
  steps.push_back(step);
  colour_ = colour;
}

void FrameScene::setLineWidth(SceneLayer layer, float width) {
  SceneStep step;
  step.kind = SceneStepKind::kLineWidth;
  step.layer = layer;
  step.width = width;
  steps.push_back(step);
  width_ = width;
}

void FrameScene::beginBlock(SceneLayer layer, LinePrimitive primitive) {
  beginBlockAt(layer, primitive, static_cast<int>(vertices.size()));
}

// The step's index is taken before the push, so it names the new block. vertexCount stays 0 until
// addVertex or the caller raises it.
void FrameScene::beginBlockAt(SceneLayer layer, LinePrimitive primitive, int first) {
  LineBlock block;
  block.layer = layer;
  block.primitive = primitive;
  block.colour = colour_;
  block.width = width_;
  block.firstVertex = first;
  SceneStep step;
  step.kind = SceneStepKind::kLines;
  step.layer = layer;
  step.index = static_cast<int>(blocks.size());
  blocks.push_back(block);
  steps.push_back(step);
}

// Needs an open block. In the overlay's rays, red finds the block empty and colours it; green and
// blue each come after four vertices and begin a continuing block, giving three blocks of four.
void FrameScene::setColourInBlock(SceneColour colour) {
  if (blocks.back().vertexCount > 0) {
    const LineBlock& previous = blocks.back();
    beginBlock(previous.layer, previous.primitive);
    blocks.back().continuesPrevious = true;
  }
  LineBlock& block = blocks.back();
  block.colour = colour;
  block.setsColour = true;
  colour_ = colour;
}

void FrameScene::addVertex(double x, double y, double z) {
  vertices.push_back({x, y, z});
  ++blocks.back().vertexCount;
}

void FrameScene::addSolid(const SceneSolid& solid) {
  SceneStep step;
  step.kind = SceneStepKind::kSolid;
  step.layer = solid.layer;
  step.index = static_cast<int>(solids.size());
  solids.push_back(solid);
  // Replaces whatever colour the caller's solid carried.
  solids.back().colour = colour_;
  steps.push_back(step);
}

void FrameScene::markStatusLines() {
  SceneStep step;
  step.kind = SceneStepKind::kStatusLines;
  step.layer = SceneLayer::kOverlay;
  steps.push_back(step);
}

// The first marker wins if there are several.
std::size_t FrameScene::statusLinesStep() const {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].kind == SceneStepKind::kStatusLines) return i;
  }
  return steps.size();
}
