// quadrivue-render's command line, read into RenderOptions without touching
// the file system or the display, and its --help.
#pragma once

#include <string>

#include "headless/render_options.h"

enum class ParseOutcome { kRender, kHelp, kVersion, kError };

// argv[0] is the program's name. On kError, `error` holds one line without
// its newline.
ParseOutcome parseRenderArguments(int argc, const char* const* argv, RenderOptions& options,
                                  std::string& error);

// The text of --help.
std::string renderUsage();
