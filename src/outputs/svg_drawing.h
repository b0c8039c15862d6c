// The drawing plan as an SVG document, written with libxml2's text writer:
// width and height in pixels, a white page, and one group for each layer,
// marked as a layer for vector editors (Inkscape's groupmode and label).
// Each run of one style is one <path>; the attributes that the layer's runs
// share stand once on its group. What made it, when asked for, is its
// <metadata>.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "outputs/axis_labels.h"
#include "outputs/drawing_plan.h"
#include "outputs/picture_options.h"

// Colours as #rrggbb, each component round(v * 255) of the float clamped to
// [0, 1], shortened to #rgb where that says the same.
std::string svgColour(const SceneColour& colour);

// A number of tenths of a pixel as SVG writes it: "12.3", "12", ".5", "-.5".
std::string svgNumber(int tenths);

// The path data of a run: "M x y x y ..." per subpath, "Z" after each
// outline of a filled run.
std::string svgPathData(const PlanRun& run);

// False with the reason in `error` when libxml2 or the stream failed: a
// write's strerror ("No space left on device"); libxml2 itself prints
// nothing.
// `labels`, when there are any, are text in a layer of their own on top.
bool writeSvgDrawing(const DrawingPlan& plan, std::FILE* stream, std::string& error,
                     const PictureOptions& options = {},
                     const std::vector<PlacedLabel>& labels = {});
