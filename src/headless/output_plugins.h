// The writer plugins (outputs/writer_plugins.h) a run's outputs need,
// loaded before anything is drawn, so that a run whose plugin cannot be
// loaded is refused as a run whose video plugin cannot be.
#pragma once

#include <string>

#include "headless/render_options.h"

// False with one line in `error` when a plugin that `options` needs cannot
// be loaded.
bool loadOutputPlugins(const RenderOptions& options, std::string& error);
