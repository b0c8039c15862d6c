/*
 * Turns one frame's inputs into a scene: it empties the scene, stores the camera and the
 * meridian's numbers whatever the switches say, then adds grid, axes, overlay and meridian in that
 * order.
 */
#include "scene/scene_builder.h"

#include "scene/meridian_scene.h"
#include "scene/projection_overlay.h"
#include "scene/scene_guide_sizes.h"
#include "scene/scene_guides.h"

void buildFrameScene(const SceneInputs& inputs, FrameScene& scene) {
  scene.clear();
  scene.camera = {inputs.eye, inputs.target, inputs.up};
  scene.meridianIndex = inputs.meridianIndex;
  scene.angleStep = inputs.angleStep;
  if (inputs.showGrid == 1) {
    addGridPlanes(scene, 1, 1, 1, kGridExtent);
  }
  if (inputs.showAxes == 1) {
    // The arrows go before the overlay, which relies on the line width of 1 they leave.
    addAxisArrows(scene, 1, 1, 1, kAxisLength);
    addProjectionOverlay(scene, kOverlayLength, inputs.projectionVector, inputs.showRays,
                         inputs.globalStep, inputs.eye);
  }
  if (inputs.showMeridians == 1) {
    addMeridian(scene, inputs.meridianIndex, inputs.angleStep, inputs.composite,
                inputs.projectionVector);
  }
}
