/*
 * Turns a scene's line blocks into a page in millimetres, with labels in print and braille.
 * planTactileDrawing fits the window to the page, clips and projects the segments, joins them into
 * lines and sorts these into axes, q axis and strips, placing each label beyond the end of its
 * line. tactileSvg then writes the finished plan as text without going back to the scene, so the
 * TactileDrawing is all that passes between the two steps.
 */
#include "outputs/tactile_drawing.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the window's pixels land on the page.
struct PageFit {
  double scale = 1.0;
  double left = 0.0;
  double top = 0.0;
};

// One scale serves both directions, so shapes keep their proportions. The smaller ratio wins: an
// 800 by 600 window in a space of 180 by 260 gets min(0.225, 0.433) = 0.225, and the height left
// over is split evenly above and below.
PageFit fitOf(const ViewProjection& view) {
  const double width = kTactilePageWidth - 2.0 * kTactileMargin;
  const double height = kTactilePageHeight - 2.0 * kTactileMargin;
  PageFit fit;
  fit.scale = std::min(width / view.width, height / view.height);
  fit.left = (kTactilePageWidth - fit.scale * view.width) / 2.0;
  fit.top = (kTactilePageHeight - fit.scale * view.height) / 2.0;
  return fit;
}

TactilePoint onPage(const PageFit& fit, const WindowPoint& p) {
  return {fit.left + fit.scale * p.x, fit.top + fit.scale * p.y};
}

ClipPoint clipOf(const ViewProjection& view, const SceneVertex& v) {
  return toClip(view, {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
}

// Exact comparison is enough, because a vertex shared by two segments goes through the same
// arithmetic both times.
bool same(const TactilePoint& a, const TactilePoint& b) { return a.x == b.x && a.y == b.y; }

// The segment's part in the window, joined to the path's last line when it
// goes on from its end.
void addSegment(const ViewProjection& view, const PageFit& fit, const SceneVertex& from,
                const SceneVertex& to, TactilePath& path) {
  ClipPoint a = clipOf(view, from);
  ClipPoint b = clipOf(view, to);
  if (!clipSegment(a, b, 1.0)) return;
  const TactilePoint p = onPage(fit, toWindow(view, a));
  const TactilePoint q = onPage(fit, toWindow(view, b));
  // A strip goes back along its rungs: a line of no length is no line.
  if (same(p, q)) return;
  // A new line opens with p and gets q at once, so every line in a path has at least two points.
  // placedLabel and planTactileDrawing rely on this when they take front() and back() unchecked.
  if (path.empty() || !same(path.back().back(), p)) path.push_back({p});
  path.back().push_back(q);
}

void addBlock(const ViewProjection& view, const PageFit& fit, const FrameScene& scene,
              const LineBlock& block, TactilePath& path) {
  const SceneVertex* v = scene.blockVertices(block);
  // Separate lines take their vertices in pairs, strips reuse each end as the next start: four
  // vertices give 0-1 and 2-3, or 0-1, 1-2 and 2-3. A last vertex without a partner is ignored,
  // and fewer than two draw nothing.
  const int step = block.primitive == LinePrimitive::kLines ? 2 : 1;
  for (int k = 0; k + 1 < block.vertexCount; k += step) addSegment(view, fit, v[k], v[k + 1], path);
}

// The axis a line from the origin runs along: its end's largest coordinate.
const char* axisName(const SceneVertex& end) {
  // Absolute values give an axis the same name whichever way it runs: (0, -2, 0) is y. On a tie x
  // goes before y, and y before z.
  const double x = std::fabs(end.x);
  const double y = std::fabs(end.y);
  const double z = std::fabs(end.z);
  if (x >= y && x >= z) return "x";
  return y >= z ? "y" : "z";
}

double brailleWidth(const BrailleText& braille) {
  if (braille.cells.empty()) return 0.0;
  const double cells = static_cast<double>(braille.cells.size());
  // From the first cell's left column to the last cell's is one spacing fewer than there are
  // cells; the last cell's right column and a dot's radius at either side complete the width.
  return (cells - 1.0) * kBrailleCellSpacing + kBrailleDotSpacing + 2.0 * kBrailleDotRadius;
}

// The label's box beyond the axis's end on the page, away from its start,
// kept on the page.
TactileLabel placedLabel(const char* print, const BrailleText& braille,
                         const std::vector<TactilePoint>& line) {
  constexpr double kPrintWidth = 0.6 * kPrintLabelSize;
  constexpr double kGap = 2.0;
  constexpr double kBoxHeight = kPrintLabelSize;
  constexpr double kEdge = 5.0;
  const double boxWidth = kPrintWidth + kGap + brailleWidth(braille);
  const TactilePoint start = line.front();
  const TactilePoint end = line.back();
  double ux = end.x - start.x;
  double uy = end.y - start.y;
  const double length = std::hypot(ux, uy);
  // A line that ends where it began has no direction, so its label goes to the right instead of
  // dividing by zero.
  ux = length > 0.0 ? ux / length : 1.0;
  uy = length > 0.0 ? uy / length : 0.0;
  // Half the box's diagonal is the farthest a corner lies from its centre, so the box clears the
  // line's end by at least 3 in any direction. A box of 12 by 5 has a half diagonal of 6.5, and
  // its centre goes 9.5 beyond the end.
  const double reach = 0.5 * std::hypot(boxWidth, kBoxHeight) + 3.0;
  double left = end.x + ux * reach - boxWidth / 2.0;
  double top = end.y + uy * reach - kBoxHeight / 2.0;
  // Clamping may push the box back towards the line. std::clamp needs its lower bound to be no
  // greater than its upper, so the box must fit between the page's two edges.
  left = std::clamp(left, kEdge, kTactilePageWidth - kEdge - boxWidth);
  top = std::clamp(top, kEdge, kTactilePageHeight - kEdge - kBoxHeight);

  TactileLabel label;
  label.print = print;
  label.braille = braille;
  // Capitals and the x-height of a sans-serif stand about 0.72 of its size.
  label.printAt = {left, top + 0.75 * kBoxHeight};
  const double firstDotX = left + kPrintWidth + kGap + kBrailleDotRadius;
  // Centres the upper three rows in the box's height; the row of dots 7 and 8 hangs one spacing
  // below them.
  const double firstDotY = top + (kBoxHeight - 2.0 * kBrailleDotSpacing) / 2.0;
  for (std::size_t c = 0; c < braille.cells.size(); ++c) {
    // Bit 0 is dot 1. Bit 4 is therefore dot 5, at column 1 and row 1, and bit 6 is dot 7, at
    // column 0 and row 3.
    for (int dot = 0; dot < 8; ++dot) {
      if ((braille.cells[c] & (1 << dot)) == 0) continue;
      // Dots 1-3 down the left column, 4-6 down the right, 7 and 8 below.
      const int column = dot < 3 || dot == 6 ? 0 : 1;
      const int row = dot < 6 ? dot % 3 : 3;
      label.dots.push_back(
          {firstDotX + static_cast<double>(c) * kBrailleCellSpacing + column * kBrailleDotSpacing,
           firstDotY + row * kBrailleDotSpacing});
    }
  }
  return label;
}

bool addLabel(const char* print, const TactilePath& path, TactileDrawing& drawing,
              std::string& error) {
  // An axis wholly outside the window gets no label, which is not a failure.
  if (path.empty()) return true;
  BrailleText braille;
  if (!translateToBraille(print, braille, error)) return false;
  drawing.labels.push_back(placedLabel(print, braille, path.back()));
  return true;
}

std::string pathData(const TactilePath& path) {
  std::string d;
  for (const std::vector<TactilePoint>& line : path) {
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (!d.empty()) d += ' ';
      // Only a line's first point gets a letter: SVG reads further pairs after M as line-tos, so
      // "M1 2 3 4" draws a line.
      if (k == 0) d += 'M';
      d += tactileNumber(line[k].x) + ' ' + tactileNumber(line[k].y);
    }
  }
  return d;
}

std::string circle(const TactilePoint& at, double radius) {
  return "<circle cx=\"" + tactileNumber(at.x) + "\" cy=\"" + tactileNumber(at.y) + "\" r=\"" +
         tactileNumber(radius) + "\"/>";
}

// `extra` goes into the tag as it stands and must bring its own leading space.
std::string strokeGroup(const char* id, double width, const char* extra) {
  return std::string("<g id=\"") + id + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"" +
         tactileNumber(width) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"" + extra +
         ">";
}

}  // namespace

std::string tactileNumber(double mm) {
  // Working in whole hundredths avoids trailing zeros and any locale's decimal comma: 12.5 becomes
  // 1250 and "12.5", 3.07 becomes 307 and "3.07", and -0.5 becomes -50 and "-0.5".
  const long hundredths = std::lround(mm * 100.0);
  std::string text = hundredths < 0 ? "-" : "";
  const long magnitude = std::labs(hundredths);
  text += std::to_string(magnitude / 100);
  const long fraction = magnitude % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text == "-0" ? "0" : text;
}

bool planTactileDrawing(const FrameScene& scene, const ViewProjection& view,
                        TactileDrawing& drawing, std::string& error) {
  drawing = TactileDrawing{};
  const PageFit fit = fitOf(view);
  // Set at the first overlay block even if none of it is visible, so that a ray is never taken for
  // the q axis.
  bool qSeen = false;
  for (const LineBlock& block : scene.blocks) {
    if (block.layer == SceneLayer::kAxes) {
      TactilePath axis;
      addBlock(view, fit, scene, block, axis);
      // The name comes from the block's last vertex in the scene, not from the clipped end, so the
      // block needs at least one vertex. The label is placed before the axis joins the others,
      // while `axis` holds this line alone.
      if (!addLabel(axisName(scene.blockVertices(block)[block.vertexCount - 1]), axis, drawing,
                    error)) {
        return false;
      }
      drawing.axes.insert(drawing.axes.end(), axis.begin(), axis.end());
    } else if (block.layer == SceneLayer::kOverlay && !qSeen) {
      // The overlay's first block is the q axis's image; the rays follow it.
      qSeen = true;
      addBlock(view, fit, scene, block, drawing.qAxis);
      if (!addLabel("q", drawing.qAxis, drawing, error)) return false;
    } else if (block.layer == SceneLayer::kMeridian) {
      TactilePath strip;
      addBlock(view, fit, scene, block, strip);
      // A strip with nothing in the window leaves neither a path nor a start, so strips and
      // stripStarts match index by index.
      if (strip.empty()) continue;
      // Read before the move below empties `strip`.
      drawing.stripStarts.push_back(strip.front().front());
      drawing.strips.push_back(std::move(strip));
    }
  }
  return true;
}

std::string tactileSvg(const TactileDrawing& drawing) {
  const std::string width = tactileNumber(kTactilePageWidth);
  const std::string height = tactileNumber(kTactilePageHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox repeats the page's size in millimetres, so one unit in every coordinate, width and
  // radius that follows is a millimetre.
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "mm\" height=\"" + height +
         "mm\" viewBox=\"0 0 " + width + " " + height + "\">\n";
  svg += "<title>Quadrivue, tactile</title>\n";
  svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#fff\"/>\n";
  svg += strokeGroup("axes", kTactileAxisWidth, "");
  if (!drawing.axes.empty()) svg += "<path d=\"" + pathData(drawing.axes) + "\"/>";
  svg += "</g>\n";
  svg += strokeGroup("q-axis", kTactileAxisWidth, " stroke-dasharray=\"6 3\"");
  if (!drawing.qAxis.empty()) svg += "<path d=\"" + pathData(drawing.qAxis) + "\"/>";
  svg += "</g>\n";
  svg += strokeGroup("cage", kTactileCageWidth, "") + "\n";
  for (const TactilePath& strip : drawing.strips) svg += "<path d=\"" + pathData(strip) + "\"/>\n";
  svg += "</g>\n<g id=\"strip-starts\" fill=\"#000\">\n";
  for (const TactilePoint& start : drawing.stripStarts) {
    svg += circle(start, kTactileStartRadius) + "\n";
  }
  svg += "</g>\n<g id=\"labels\" fill=\"#000\">\n";
  for (const TactileLabel& label : drawing.labels) {
    // The print name is used unescaped, in the id as well, which the plain letters x, y, z and q
    // allow.
    svg += "<g id=\"label-" + label.print + "\"><title>" + label.print + " " +
           label.braille.unicode + "</title>";
    svg += "<text x=\"" + tactileNumber(label.printAt.x) + "\" y=\"" +
           tactileNumber(label.printAt.y) + "\" font-family=\"sans-serif\" font-size=\"" +
           tactileNumber(kPrintLabelSize) + "\" font-weight=\"bold\">" + label.print + "</text>";
    svg += "<g class=\"braille\">";
    // The braille is drawn dot by dot at the planned places, so its size does not depend on a
    // font; the Unicode cells appear only in the title.
    for (const TactilePoint& dot : label.dots) svg += circle(dot, kBrailleDotRadius);
    svg += "</g></g>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}
