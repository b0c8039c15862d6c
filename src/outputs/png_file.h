// A frame written as a PNG file, with the target rules and the whole-or-
// nothing replacement of OutputFile.
#pragma once

#include <string>

#include "outputs/frame_image.h"
#include "outputs/output_file.h"

// Encodes `image` into `file` (opened) and commits it; on failure the file
// is discarded. False with a one-line reason in `error`. A `description`
// that is not empty goes in the PNG's Description text.
bool writePng(OutputFile& file, const FrameImage& image, std::string& error,
              const std::string& description = {});

// OutputFile::open on `path`, then writePng.
bool writePngFile(const std::string& path, const FrameImage& image, std::string& error,
                  const std::string& description = {});
