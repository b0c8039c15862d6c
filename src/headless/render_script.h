// Playing a renderer script through the viewer's own input callbacks, so
// every key and every drag changes the state, draws and reports exactly as
// the same event does in the viewer's window.
//
// A drag is played as app/scripted_drag.h plays it: one frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "headless/render_options.h"

// Called after each frame that an event draws, with the frame's number (1
// for the first); false stops the script.
using AfterFrame = std::function<bool(int frame)>;

// Runs every event of options in order, calling `afterFrame` after each
// frame; false when it stopped the script. Each zoom that the camera's
// distance bounds refuse (it draws its frame and changes nothing) adds a
// line to `notes`, when given, saying so.
bool playRenderScript(const RenderOptions& options, const AfterFrame& afterFrame,
                      std::vector<std::string>* notes = nullptr);
