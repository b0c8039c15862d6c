/*
 * Turns one strip into a sentence by finding its block in the scene, projecting each vertex
 * through the lens and keeping the extremes of those in depth. The extremes then become place
 * words, one span across and one upwards. Nothing is kept between calls.
 */
#include "web/platform/cage_strip_words.h"

#include <algorithm>

#include "scene/frame_description.h"

namespace {

// As the description says a span of the screen: "within the middle", "from
// the left third to the right third".
std::string screenSpan(double low, double high, bool across) {
  const std::string from = screenPlaceWords(low, across);
  const std::string to = screenPlaceWords(high, across);
  return from == to ? "within " + from : "from " + from + " to " + to;
}

// Only kMeridian blocks are counted, so `strip` is not an index into scene.blocks. The pointer
// refers into the scene and lasts no longer than its blocks do.
const LineBlock* cageStrip(const FrameScene& scene, int strip) {
  int seen = 0;
  for (const LineBlock& block : scene.blocks) {
    if (block.layer != SceneLayer::kMeridian) continue;
    if (seen++ == strip) return &block;
  }
  return nullptr;
}

}  // namespace

std::string describeCageStrip(const FrameScene& scene, const ScreenLens& lens, int strip) {
  const LineBlock* block = strip < 0 ? nullptr : cageStrip(scene, strip);
  if (block == nullptr || block->vertexCount == 0) return "";
  const SceneVertex* v = scene.blockVertices(*block);
  int inDepth = 0;
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double top = 0.0;
  for (int k = 0; k < block->vertexCount; ++k) {
    const ScreenPoint p = screenPoint(scene.camera, lens, v[k]);
    if (!p.inDepth) continue;
    // The first point in depth sets all four extremes. Starting from the 0.0 placeholders instead,
    // points at x = 0.4 and 0.6 would give a span from 0.0 to 0.6.
    const bool first = inDepth++ == 0;
    left = first ? p.x : std::min(left, p.x);
    right = first ? p.x : std::max(right, p.x);
    bottom = first ? p.y : std::min(bottom, p.y);
    top = first ? p.y : std::max(top, p.y);
  }
  const int points = block->vertexCount;
  std::string text = "Strip " + std::to_string(strip + 1) + " of " +
                     std::to_string(cageStripCount(scene)) + ": " + std::to_string(points) +
                     (points == 1 ? " point" : " points");
  // Without a point in depth the extremes are still placeholders, so no span is worded.
  if (inDepth == 0) return text + ", none of them in view.";
  return text + ", on the screen left to right " + screenSpan(left, right, true) +
         ", bottom to top " + screenSpan(bottom, top, false) + ".";
}
