/*
 * Walks the frame's steps in order and copies what each draws into a list of lines or a list of
 * solids, so order holds within each list but not between the two.
 */
#include "outputs/drawn_scene.h"

#include "outputs/solid_mesh.h"

namespace {

// The scene's vertices are floats or whole numbers widened: back to float
// exactly.
Point3 point(const SceneVertex& v) {
  Point3 p;
  p.set(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
  return p;
}

void addBlock(const FrameScene& scene, const LineBlock& block, DrawnScene& drawn) {
  const SceneVertex* v = scene.blockVertices(block);
  if (block.primitive == LinePrimitive::kLines) {
    // Pairs share no vertex: 0 and 1, then 2 and 3. With five vertices the last is dropped.
    for (int k = 0; k + 1 < block.vertexCount; k += 2) {
      drawn.lines.push_back(
          {block.layer, block.colour, block.width, {point(v[k]), point(v[k + 1])}});
    }
    return;
  }
  // Every other primitive becomes one line through all its points, even when the block has fewer
  // than two.
  DrawnLine line{block.layer, block.colour, block.width, {}};
  line.points.reserve(static_cast<std::size_t>(block.vertexCount));
  for (int k = 0; k < block.vertexCount; ++k) line.points.push_back(point(v[k]));
  drawn.lines.push_back(std::move(line));
}

}  // namespace

DrawnScene drawnScene(const FrameScene& scene) {
  DrawnScene drawn;
  drawn.eye = scene.camera.eye;
  for (const SceneStep& step : scene.steps) {
    if (step.kind == SceneStepKind::kLines) {
      addBlock(scene, scene.blocks[step.index], drawn);
    } else if (step.kind == SceneStepKind::kSolid) {
      drawn.solids.push_back(solidMesh(scene.solids[step.index]));
    }
  }
  return drawn;
}
