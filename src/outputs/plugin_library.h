// PluginLibrary: a shared object of the renderer's own that holds an
// output's heavy libraries (FFmpeg for videos), loaded with dlopen only by a
// run that writes that output, so that every other run starts without them.
//
// A plugin has one place, fixed when the renderer is built: kPluginDirectory
// (lib/quadrivue/ beside bin/) from the directory of the program's own file,
// as /proc/self/exe names it. No search path, variable of the environment or
// argument chooses another, so a run never loads code from a place that the
// user or the environment names.
#pragma once

#include <string>

// The entry of plugin `fileName` (as "quadrivue-render-video.so"): what its
// exported function `symbol`, which takes nothing, returns. Loaded once and
// kept to the end of the run. nullptr with one line in `error`, which names
// the plugin as `what` ("the video plugin") and the file looked for, when it
// cannot be loaded or lacks the symbol.
const void* loadPluginEntry(const std::string& fileName, const std::string& what,
                            const char* symbol, std::string& error);

// Where the renderer looks for plugin `fileName`.
std::string pluginPath(const std::string& fileName, std::string& error);
