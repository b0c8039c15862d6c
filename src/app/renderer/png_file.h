// Writing a frame as a PNG file that appears whole or not at all: the image
// goes to a temporary file in the target's directory and is renamed over the
// target only when everything was written, so a failure leaves neither a
// partial file nor damage to a file already there.
//
// Pixels are 8-bit RGB, three bytes each, rows packed without padding.
#pragma once

#include <cstddef>

struct FrameImage {
  int width = 0;
  int height = 0;
  const unsigned char* rgb = nullptr;
  // GL reads rows from the bottom of the window up; PNG stores them top down.
  bool bottomUp = false;
};

// False with a one-line reason (naming the path) in `error` on failure.
bool writePngFile(const char* path, const FrameImage& image, char* error, std::size_t errorSize);

// Whether a file can be created at `path`, tried with a temporary file in its
// directory that is removed at once; fails for a directory at `path` too.
bool checkWritable(const char* path, char* error, std::size_t errorSize);
