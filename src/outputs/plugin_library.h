// PluginLibrary: a shared object of the renderer's own that holds an
// output's heavy libraries (FFmpeg for videos, and the writers' of
// writer_plugins.h), loaded with dlopen only by a run that writes that
// output, so that every other run starts without them.
//
// A plugin has one place, fixed when the renderer is built: kPluginDirectory
// (lib/quadrivue/ beside bin/) from the directory of the program's own file,
// as /proc/self/exe names it. No search path, variable of the environment or
// argument chooses another, so a run never loads code from a place that the
// user or the environment names.
//
// And it is checked before it is loaded: it must be a regular file (opened
// without blocking, so a FIFO is refused at once, not waited on) whose
// bytes, read whole, have the SHA-256 recorded when the renderer was built.
// A truncated file, another program's shared object or a plugin of another
// build is refused with one line and never loaded, so none of its code
// runs. What is loaded is the very bytes checked: they are copied as they
// are read into a sealed memory file, which dlopen opens by its
// /proc/self/fd name, so the file cannot be changed between the check and
// the load. (Under a file-size limit smaller than the plugin, which holds a
// memory file too, the checked file's own descriptor is opened.)
#pragma once

#include <string>

// The entry of plugin `fileName` (as "quadrivue-render-video.so"): what its
// exported function `symbol`, which takes nothing, returns. Loaded once and
// kept to the end of the run. nullptr with one line in `error`, which names
// the plugin as `what` ("the video plugin") and the file looked for, when it
// cannot be read, is not a regular file, has not the SHA-256 `sha256` (64
// lowercase hexadecimal digits), cannot be loaded or lacks the symbol.
const void* loadPluginEntry(const std::string& fileName, const std::string& what,
                            const char* symbol, const std::string& sha256, std::string& error);

// Where the renderer looks for plugin `fileName`.
std::string pluginPath(const std::string& fileName, std::string& error);
