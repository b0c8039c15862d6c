// The viewer's drawing: a frame's scene sent to GL, GLU and GLUT step by
// step, exactly as the scene lists it. The console report is not drawn
// here; the frame routine writes its status lines between the steps before
// the scene's mark and those after it.
#pragma once

#include <cstddef>

#include "scene/frame_scene.h"

// The model-view matrix reset, the buffers cleared, then gluLookAt.
void emitViewingTransform(const SceneCamera& camera);

// steps[first] up to, not including, steps[last], on whatever matrix is
// current.
void emitSceneSteps(const FrameScene& scene, std::size_t first, std::size_t last);

// The viewing transform, then every step.
void emitFrameScene(const FrameScene& scene);
