// No two outputs of one run may be one file: the one renamed last would
// be all that is left of both. Names are compared by the files they reach,
// not by their text: a file that exists by its device and inode (a symbolic
// link followed, a hard link found), a new one by the real directory it
// would be made in and its name there, so "./a.png", "d2/a.png" with
// d2 -> ., an absolute path and "sub/../a.png" are all "a.png". With
// --frames every frame's name takes part.
#pragma once

#include <string>
#include <vector>

#include "headless/render_options.h"

// False with one line in `error` naming the two options and their names.
// Looks at the file system, changes nothing.
bool outputsAreDistinct(const RenderOptions& options, std::string& error);

// An output by the option that names it ("--svg", "the frame") and its name.
struct NamedOutput {
  std::string option;
  std::string path;
};

// The same for any list of outputs.
bool outputNamesAreDistinct(const std::vector<NamedOutput>& outputs, std::string& error);
