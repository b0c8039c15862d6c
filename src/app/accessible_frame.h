// The viewer's frame described and sounded: the lens of the viewer's window
// and the sound's mapping, both from the shared facts (shared_facts.cmake),
// so that the renderer, the page and the Python module say and play the
// same frame alike.
#pragma once

#include "scene/frame_description.h"
#include "scene/screen_lens.h"
#include "scene/sound_trace.h"

// The shared lens at the window's aspect, its two float sizes' quotient.
ScreenLens viewerLens();

SoundMapping viewerSoundMapping();

// The facts of the frame the viewer's state asks for now.
FrameFacts currentFrameFacts();
