// The names of an animation's numbered PNG frames (--frames), beside the
// file that --out names.
#pragma once

#include <string>

// The name of frame `number` of an animation of `frameCount` frames after the
// start: a trailing ".png" of outPath gives way to "-NNN.png", with at least
// three digits and as many as the largest number needs.
std::string numberedFramePath(const std::string& outPath, int number, int frameCount);
