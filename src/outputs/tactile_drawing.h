// TactileDrawing: the last frame for swell paper and embossers, on an A4
// page in landscape (297 x 210 mm), the view's window fitted inside a
// margin of 15 mm and centred, so that the thirds the description speaks of
// are the page's thirds. Everything is black on white, in millimetres from
// the page's top left corner:
// - the axes as lines 2 mm wide, the q axis's image 2 mm wide and dashed
//   (6 mm on, 3 mm off) so that a finger tells it from them;
// - the cage's strips as lines 1 mm wide, each strip's start (its first
//   point on the page) a dot 4 mm across;
// - at the end of each axis on the page its letter, x, y, z or q, in print
//   (sans-serif, 10 mm) and beside it in Braille as liblouis's grade 1
//   gives it (braille_label.h), embossable dots drawn as circles: dots
//   1.5 mm across, 2.5 mm apart in a cell, cells 6.2 mm apart. Drawn dots
//   keep their size whatever fonts the printer has; the Unicode Braille is
//   the label's title, for a reader of the file.
// No grid, no rays, no cones or ball: nothing a finger would take for a line
// of the figure.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "outputs/braille_label.h"
#include "outputs/view_projection.h"
#include "scene/frame_scene.h"

inline constexpr double kTactilePageWidth = 297.0;
inline constexpr double kTactilePageHeight = 210.0;
inline constexpr double kTactileMargin = 15.0;
inline constexpr double kTactileAxisWidth = 2.0;
inline constexpr double kTactileCageWidth = 1.0;
inline constexpr double kTactileStartRadius = 2.0;
inline constexpr double kPrintLabelSize = 10.0;
inline constexpr double kBrailleDotRadius = 0.75;
inline constexpr double kBrailleDotSpacing = 2.5;
inline constexpr double kBrailleCellSpacing = 6.2;

struct TactilePoint {
  double x = 0.0;
  double y = 0.0;
};

using TactilePath = std::vector<std::vector<TactilePoint>>;

struct TactileLabel {
  std::string print;
  BrailleText braille;
  TactilePoint printAt;  // the print's baseline, left
  std::vector<TactilePoint> dots;
};

struct TactileDrawing {
  TactilePath axes;
  TactilePath qAxis;
  // One path for each strip with a point on the page.
  std::vector<TactilePath> strips;
  std::vector<TactilePoint> stripStarts;
  std::vector<TactileLabel> labels;
};

// False with the reason in `error` when a label cannot be put in Braille.
bool planTactileDrawing(const FrameScene& scene, const ViewProjection& view,
                        TactileDrawing& drawing, std::string& error);

// The drawing as an SVG document (UTF-8), its user unit the millimetre.
std::string tactileSvg(const TactileDrawing& drawing);

// A length in millimetres as the document writes it: at most two decimals,
// no trailing zeros ("2", "12.5", "-0.25").
std::string tactileNumber(double mm);
