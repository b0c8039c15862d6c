/*
 * Gathers the view state, camera and collection into one set of inputs and builds the frame's
 * scene from them, so a change to those globals shows at the next call.
 */
#include "app/current_scene.h"

#include "affine/composite_cache.h"
#include "app/viewer_globals.h"

SceneInputs currentSceneInputs() {
  // Composed once, and again only when the step or the collection changed.
  static CompositeCache compositeCache;
  SceneInputs inputs;
  inputs.showGrid = camera.showGrid;
  inputs.showAxes = camera.showAxes;
  inputs.showMeridians = viewState.showMeridians;
  inputs.showRays = viewState.showRays;
  inputs.meridianIndex = viewState.meridianIndex;
  inputs.angleStep = viewState.angleStep;
  inputs.projectionVector = viewState.projectionVector;
  inputs.globalStep = viewState.globalStep;
  inputs.composite = compositeCache.composite(affineCollection, viewState.globalStep);
  inputs.eye = camera.eye;
  inputs.target = camera.target;
  inputs.up = camera.up;
  return inputs;
}

const FrameScene& currentFrameScene() {
  static FrameScene scene;
  // Overwrites the scene handed out before, so comparing two frames needs a copy of the first.
  buildFrameScene(currentSceneInputs(), scene);
  return scene;
}
