// Writing a frame as a PNG file that appears whole or not at all: the image
// goes to a temporary file beside the target and is renamed over the target
// only when everything was written, so a failure leaves neither a partial
// file nor damage to a file already there. While it exists the exit cleanup
// removes the temporary file if the renderer is ended by a signal.
//
// The target is the path itself when nothing or a regular file is there, and
// the regular file that a symbolic link there names (the link stays, the file
// is replaced whole, the temporary file is made beside it). Anything else at
// the path (a directory, a device, a FIFO, a socket, a link to one of those
// or to nothing) is refused and left as it is.
//
// Pixels are 8-bit RGB, three bytes each, rows packed without padding.
#pragma once

#include <string>

struct FrameImage {
  int width = 0;
  int height = 0;
  const unsigned char* rgb = nullptr;
  // GL reads rows from the bottom of the window up; PNG stores them top down.
  bool bottomUp = false;
};

// False with a one-line reason in `error` on failure: it names the path, or
// the directory when no file can be made there.
bool writePngFile(const std::string& path, const FrameImage& image, std::string& error);

// Whether writePngFile could write `path`: its target is acceptable and a
// temporary file can be made beside it (and is removed at once).
bool checkWritable(const std::string& path, std::string& error);
