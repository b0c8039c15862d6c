// A frame written as a PNG file, with the target rules and the whole-or-
// nothing replacement of OutputFile.
//
// Pixels are 8-bit RGB, three bytes each, rows packed without padding.
#pragma once

#include <string>

#include "headless/output_file.h"

struct FrameImage {
  int width = 0;
  int height = 0;
  const unsigned char* rgb = nullptr;
  // GL reads rows from the bottom of the window up; PNG stores them top down.
  bool bottomUp = false;
};

// Encodes `image` into `file` (opened) and commits it; on failure the file
// is discarded. False with a one-line reason in `error`.
bool writePng(OutputFile& file, const FrameImage& image, std::string& error);

// OutputFile::open on `path`, then writePng.
bool writePngFile(const std::string& path, const FrameImage& image, std::string& error);
