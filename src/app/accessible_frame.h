// The viewer's frame described: the lens of the viewer's window from the
// shared facts (shared_facts.cmake), so that the renderer, the page and the
// Python module say the same frame alike.
#pragma once

#include "scene/frame_description.h"
#include "scene/screen_lens.h"

// The shared lens at the window's aspect, its two float sizes' quotient.
ScreenLens viewerLens();

// The facts of the frame the viewer's state asks for now.
FrameFacts currentFrameFacts();
