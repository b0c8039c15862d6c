// What made a run's files, from its options: the collection as named (or
// the viewer's default name), the events as the command line gives them,
// and the global step the frame shows now.
#pragma once

#include "headless/render_options.h"
#include "outputs/provenance.h"

// The events as options: "--keys '>>' --orbit 30,0 --zoom 10", or "none".
std::string eventsText(const std::vector<RenderEvent>& events);

// Without the step for a video, made before its frames are drawn.
Provenance renderProvenance(const RenderOptions& options, bool withStep);
