// The current view as a vector picture. The SVG is planned from the frame's
// own geometry (FrameScene) and the camera GL holds. The PDF and the EPS go
// through gl2ps: the viewer's frame routine runs once more while gl2ps
// captures it in OpenGL's feedback mode, and the captured lines and polygons
// are sorted with its BSP tree, so that what hides a line in the window
// hides it on the page; the PDF is then rewritten with its streams deflated.
// The page is the 800 x 600 viewport, on the clear colour (white), with the
// viewer's colours and line widths; lines stay lines.
//
// The console report of that extra frame goes nowhere: the frame it repeats
// has reported already. The frame changes no state, so it draws the same.
#pragma once

#include <cstdio>
#include <string>

#include "outputs/picture_options.h"
#include "outputs/vector_format.h"
#include "outputs/view_projection.h"

// Writes the picture of the frame seen through `view` to `stream`, naming
// `producer` as its maker. False with the reason in `error` (without
// the file's name) when gl2ps failed or the stream could not be written.
bool writeVectorPicture(VectorFormat format, const ViewProjection& view,
                        const std::string& producer, std::FILE* stream, std::string& error,
                        const PictureOptions& options = {});
