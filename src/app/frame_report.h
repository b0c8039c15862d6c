// The console report of a frame, written from its scene with no GL: the
// start line, the overlay's four status lines when the scene has them, the
// meridian line, the end line and the rule line, each ended and flushed.
#pragma once

#include <cstdio>

#include "scene/frame_scene.h"

// The whole report, in order; a frame routine that draws writes it in the
// three parts below, each where the frame draws it.
void writeFrameReport(std::FILE* console, const FrameScene& scene);

// "           Start Draw           ", before the frame draws anything.
void writeFrameStart(std::FILE* console);

// The projection vector, the image of the q axis, the eye and the global
// step: the first three cut to two decimals, the step whole.
void writeStatusLines(std::FILE* console, const SceneStatus& status);

// "Gipermeridian #" index " of " step, the end line and the rule line.
void writeFrameEnd(std::FILE* console, const FrameScene& scene);
