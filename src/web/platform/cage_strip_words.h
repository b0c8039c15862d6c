// One strip of the cage in the description's words, for the page's list of
// strips: its points, and where those in view lie on the screen, read in
// the description's thirds (frame_description.h).
#pragma once

#include <string>

#include "scene/frame_scene.h"
#include "scene/screen_lens.h"

// "Strip 2 of 24: 75 points, on the screen left to right from the left
// third to the middle, bottom to top within the top third." Strips are
// counted from 0 here and from 1 in the words; "" for a strip not there.
std::string describeCageStrip(const FrameScene& scene, const ScreenLens& lens, int strip);
