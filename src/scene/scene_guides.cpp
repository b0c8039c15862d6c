/*
 * Writes the axes and the coordinate-plane grids into a scene as coloured line blocks and cone
 * solids. Colour and width are scene state that must be set before the lines and cones that use
 * them, so the order of the calls matters.
 */
#include "scene/scene_guides.h"

#include "scene/scene_guide_sizes.h"

namespace {

constexpr SceneColour kGrey{kGridGrey, kGridGrey, kGridGrey};
constexpr SceneColour kRed{1.0f, 0.0f, 0.0f};
constexpr SceneColour kGreen{0.0f, 1.0f, 0.0f};
constexpr SceneColour kBlue{0.0f, 0.0f, 1.0f};

void line(FrameScene& scene, int x0, int y0, int z0, int x1, int y1, int z1) {
  scene.addVertex(x0, y0, z0);
  scene.addVertex(x1, y1, z1);
}

void axisLine(FrameScene& scene, int x, int y, int z) {
  scene.beginBlock(SceneLayer::kAxes, LinePrimitive::kLines);
  line(scene, 0, 0, 0, x, y, z);
}

}  // namespace

// Describes the cone by its placement, without making any vertices. The translation goes to the
// axis end and the rotation turns +z onto the axis; z needs no turn, so its rotation fields stay
// at their defaults. With length 2 the tips lie at 2.5 on x and z and at 2.6 on y.
SceneSolid axisCone(ConeAxis axis, int length) {
  SceneSolid cone;
  cone.layer = SceneLayer::kAxes;
  cone.shape = SolidShape::kCone;
  cone.radius = kConeBase;
  cone.slices = kConeSlices;
  cone.stacks = kConeStacks;
  const double l = length;
  // glutSolidCone points along +z: turned onto +x and onto +y.
  switch (axis) {
    case ConeAxis::kX:
      cone.translation = {l, 0.0, 0.0};
      cone.rotated = true;
      cone.rotation = {90.0, 0.0, 1.0, 0.0};
      cone.height = kXConeHeight;
      break;
    case ConeAxis::kY:
      cone.translation = {0.0, l, 0.0};
      cone.rotated = true;
      cone.rotation = {-90.0, 1.0, 0.0, 0.0};
      cone.height = kYConeHeight;
      break;
    case ConeAxis::kZ:
      cone.translation = {0.0, 0.0, l};
      cone.height = kZConeHeight;
      break;
  }
  return cone;
}

// Both ends of k are included: extent 3 gives 7 values, so 14 lines a plane and 42 for all three.
// The block is opened even when no plane is selected.
void addGridPlanes(FrameScene& scene, int xyPlane, int yzPlane, int xzPlane, int extent) {
  const int e = extent;
  scene.setColour(SceneLayer::kGrid, kGrey);
  scene.beginBlock(SceneLayer::kGrid, LinePrimitive::kLines);
  if (xyPlane == 1) {
    for (int k = -e; k <= e; ++k) {
      line(scene, -e, k, 0, e, k, 0);
      line(scene, k, -e, 0, k, e, 0);
    }
  }
  if (yzPlane == 1) {
    for (int k = -e; k <= e; ++k) {
      line(scene, 0, -e, k, 0, e, k);
      line(scene, 0, k, -e, 0, k, e);
    }
  }
  if (xzPlane == 1) {
    for (int k = -e; k <= e; ++k) {
      line(scene, -e, 0, k, e, 0, k);
      line(scene, k, 0, -e, k, 0, e);
    }
  }
}

void addAxisArrows(FrameScene& scene, int xAxis, int yAxis, int zAxis, int length) {
  const int l = length;
  scene.setLineWidth(SceneLayer::kAxes, kAxisLineWidth);
  // Each colour is set outside its selector's test, so the layer's colour is blue on return
  // whichever axes were added.
  scene.setColour(SceneLayer::kAxes, kRed);
  if (xAxis == 1) {
    axisLine(scene, l, 0, 0);
    scene.addSolid(axisCone(ConeAxis::kX, l));
  }
  scene.setColour(SceneLayer::kAxes, kGreen);
  if (yAxis == 1) {
    axisLine(scene, 0, l, 0);
    scene.addSolid(axisCone(ConeAxis::kY, l));
  }
  scene.setColour(SceneLayer::kAxes, kBlue);
  if (zAxis == 1) {
    axisLine(scene, 0, 0, l);
    scene.addSolid(axisCone(ConeAxis::kZ, l));
  }
  scene.setLineWidth(SceneLayer::kAxes, kThinLineWidth);
}
