// A frame written as a PNG file, with the target rules and the whole-or-
// nothing replacement of OutputFile.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "outputs/frame_image.h"
#include "outputs/output_file.h"
#include "outputs/picture_options.h"

// Encodes `image` into `file` (opened) and commits it; on failure the file
// is discarded. False with a one-line reason in `error`. A provenance goes
// in the PNG's Description text; a transparent picture has its white (the
// background's, which no line is) made transparent by tRNS.
bool writePng(OutputFile& file, const FrameImage& image, std::string& error,
              const PictureOptions& options = {});

// writePng, the file left complete rather than committed: for a run whose
// outputs are put in place together (OutputFile::commitAll).
bool writePngUncommitted(OutputFile& file, const FrameImage& image, std::string& error,
                         const PictureOptions& options = {});

// OutputFile::open on `path`, then writePng.
bool writePngFile(const std::string& path, const FrameImage& image, std::string& error,
                  const PictureOptions& options = {});

// The bytes writePng would write for `image`, into `bytes`, on any thread:
// for a file made and put in place elsewhere. `pixelsRead`, when given, is
// called as soon as the image's pixels are no longer read, before the
// compression. False with the reason.
bool encodePng(const FrameImage& image, const PictureOptions& options,
               std::vector<unsigned char>& bytes, std::string& reason,
               const std::function<void()>& pixelsRead = {});
