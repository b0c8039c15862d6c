// The scene of the frame the viewer's state asks for now: its view state,
// camera and collection, with the collection composed once per step.
#pragma once

#include "scene/frame_scene.h"
#include "scene/scene_builder.h"

// What buildFrameScene needs, from the program's globals.
SceneInputs currentSceneInputs();

// The scene of the next frame, built afresh into one scene kept for the
// whole run (so building it touches no heap). The reference stays valid
// until the next call.
const FrameScene& currentFrameScene();
