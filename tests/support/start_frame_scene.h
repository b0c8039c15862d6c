// The scene of the viewer's start frame with an empty collection: the
// default projection vector, global step 0 and the camera's start eye.
#pragma once

#include "affine/affine_collection.h"
#include "affine/apply_collection.h"
#include "scene/frame_scene.h"
#include "scene/scene_builder.h"

inline FrameScene startFrameScene() {
  SceneInputs in;
  in.meridianIndex = 1;
  in.projectionVector.set(2.0f, 0.0f, 0.0f, 1.0f);
  in.composite = composeCollection(AffineCollection(), 0.0f);
  in.eye.set(-1.6f, 5.0f, 2.0f);
  FrameScene frame;
  buildFrameScene(in, frame);
  return frame;
}
