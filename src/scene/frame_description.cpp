/*
 * Puts a frame scene into plain sentences. frameFacts measures the scene once into a FrameFacts;
 * describeFrame words one such record and describeChange compares two, so neither needs the scene
 * itself. The cage is the set of line blocks on the meridian layer, and a strip is one of those
 * blocks, numbered in block order. The strip and point functions read the scene directly instead
 * of going through the facts.
 */
#include "scene/frame_description.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom/console_format.h"
#include "geom/numeric.h"

namespace {

constexpr int kShownDecimals = 2;

// Narrows to float before formatting, so a value computed in double reads like the console's own
// floats.
std::string number(double value) { return formatConsoleFloat(static_cast<float>(value)).text; }

// Cuts to two decimals rather than rounding, as the overlay's status lines do for the same kind of
// value.
std::string cut(float value) { return formatConsoleFloat(truncateTo(value, kShownDecimals)).text; }

std::string cutTuple(const std::vector<float>& values) {
  std::string text = "(";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += cut(values[i]);
  }
  return text + ")";
}

// Grows the span to include value. The first value replaces both ends; otherwise a span starting
// at 0 would include 0 even for a cage lying wholly between 2 and 3.
void widen(Span& span, double value, bool first) {
  if (first) {
    span = {value, value};
    return;
  }
  span.low = std::min(span.low, value);
  span.high = std::max(span.high, value);
}

double middle(const Span& span) { return 0.5 * (span.low + span.high); }
double length(const Span& span) { return span.high - span.low; }

// Gathers the cage's extents in one pass. World spans take in every vertex, screen and distance
// spans only those within depth. The running counts double as the "first value" test, so when
// verticesInDepth ends at 0 the screen and distance spans were never set and must not be read.
void readCage(const FrameScene& scene, const ScreenLens& lens, FrameFacts& facts) {
  for (const LineBlock& block : scene.blocks) {
    if (block.layer != SceneLayer::kMeridian) continue;
    ++facts.strips;
    const SceneVertex* v = scene.blockVertices(block);
    for (int k = 0; k < block.vertexCount; ++k) {
      const bool first = facts.vertices == 0;
      widen(facts.worldX, v[k].x, first);
      widen(facts.worldY, v[k].y, first);
      widen(facts.worldZ, v[k].z, first);
      ++facts.vertices;
      const ScreenPoint p = screenPoint(scene.camera, lens, v[k]);
      if (!p.inDepth) continue;
      const bool firstInDepth = facts.verticesInDepth == 0;
      widen(facts.screenX, p.x, firstInDepth);
      widen(facts.screenY, p.y, firstInDepth);
      widen(facts.distance, p.distance, firstInDepth);
      ++facts.verticesInDepth;
    }
  }
}

// Finds a strip by its zero-based rank among the meridian blocks, passing over other layers. An
// index that is negative or too large matches nothing and gives null. The pointer refers into
// scene.blocks and lasts only as long as that does.
const LineBlock* cageStrip(const FrameScene& scene, int strip) {
  int seen = 0;
  for (const LineBlock& block : scene.blocks) {
    if (block.layer != SceneLayer::kMeridian) continue;
    if (seen == strip) return &block;
    ++seen;
  }
  return nullptr;
}

// The order of the tests matters: once the all-zero and strictly one-sided spans are gone, an end
// at exactly 0 means the span touches zero from one side. So -2 to 0 is "from zero down" and -2 to
// 3 is "across zero".
std::string sideOfZero(const Span& span) {
  if (span.low == 0.0 && span.high == 0.0) return "at zero";
  if (span.low > 0.0) return "all positive";
  if (span.high < 0.0) return "all negative";
  if (span.low == 0.0) return "from zero up";
  if (span.high == 0.0) return "from zero down";
  return "across zero";
}

std::string worldSpan(const char* axis, const Span& span) {
  return std::string(axis) + " from " + number(span.low) + " to " + number(span.high) + " (" +
         sideOfZero(span) + ")";
}

// Ends that fall in the same region are said once: 0.4 to 0.9 across is "within the right third",
// while -0.5 to 0.9 is "from the left third to the right third".
std::string screenSpan(const Span& span, bool across) {
  const std::string low = screenPlaceWords(span.low, across);
  const std::string high = screenPlaceWords(span.high, across);
  if (low == high) return "within " + low;
  return "from " + low + " to " + high;
}

// A place with its preposition: "in the middle", "beyond the left edge".
std::string placed(double place, bool across) {
  const std::string words = screenPlaceWords(place, across);
  // Phrases such as "beyond the left edge" already carry a preposition; only those starting with
  // "the " need "in".
  return words.compare(0, 4, "the ") == 0 ? "in " + words : words;
}

// The world spans are given even when nothing is in view, since they do not depend on the camera.
// The screen and distance spans are read only when some vertex has set them.
std::string cageLines(const FrameFacts& f) {
  if (f.strips == 0) return "No cage is drawn.\n";
  std::string text = "The cage: " + std::to_string(f.strips) +
                     (f.strips == 1 ? " strip of " : " strips of ") + std::to_string(f.vertices) +
                     " vertices in all, meridian #" + std::to_string(f.meridianIndex) + " of " +
                     std::to_string(f.angleStep) + ".\n";
  if (f.verticesInDepth == 0) {
    text += "None of it is in view: it is behind the eye or too far.\n";
  } else {
    text += "On the screen it spans left to right " + screenSpan(f.screenX, true) +
            ", bottom to top " + screenSpan(f.screenY, false) + ", and near to far " +
            number(f.distance.low) + " to " + number(f.distance.high) + " units from the eye.\n";
  }
  text += "Against the axes it runs " + worldSpan("x", f.worldX) + ", " + worldSpan("y", f.worldY) +
          ", " + worldSpan("z", f.worldZ) + ".\n";
  return text;
}

// Without status lines qImage was never filled in, so it is not quoted. An image that has no
// overlay block is quoted but given no place on the screen.
std::string qAxisLine(const FrameFacts& f) {
  if (!f.status) return "The q axis is not shown: the axes are off.\n";
  const std::string image = cutTuple({f.qImage.x, f.qImage.y, f.qImage.z});
  if (!f.qDrawn) return "The q axis cannot be placed: its image is " + image + ".\n";
  std::string text = "The q axis lands at " + image;
  if (f.qScreen.inDepth) {
    text += ", on the screen left to right " + placed(f.qScreen.x, true) + ", bottom to top " +
            placed(f.qScreen.y, false);
  } else {
    text += ", out of view";
  }
  return text + ".\n";
}

// Joins names as prose: two give "a and b", three give "a, b and c", and an empty list gives an
// empty string.
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// Sorts the four guides into two lists, each in the fixed order below. The semicolon appears only
// when both lists have names.
std::string guidesLine(const FrameFacts& f) {
  std::vector<std::string> on;
  std::vector<std::string> off;
  (f.axes ? on : off).push_back("the axes");
  (f.qDrawn ? on : off).push_back("the q axis");
  (f.rays ? on : off).push_back("the rays");
  (f.grid ? on : off).push_back("the grid");
  std::string text = "Guides: ";
  if (!on.empty()) text += listed(on) + (on.size() == 1 ? " is on" : " are on");
  if (!on.empty() && !off.empty()) text += "; ";
  if (!off.empty()) text += listed(off) + (off.size() == 1 ? " is off" : " are off");
  return text + ".\n";
}

std::string vectorText(const Point4& v) { return cutTuple({v.x, v.y, v.z, v.q}); }

// The step is printed whole and the vector cut to two decimals, matching the overlay's status
// lines.
std::string stepLine(const FrameFacts& f) {
  if (!f.status) return "The step and the projection vector are shown with the axes.\n";
  return "The step is " + std::string(formatConsoleFloat(f.globalStep).text) +
         " and the projection vector is " + vectorText(f.projectionVector) + ".\n";
}

std::string eyeLine(const FrameFacts& f) {
  const SceneCamera& c = f.camera;
  return "The eye is at " + cutTuple({c.eye.x, c.eye.y, c.eye.z}) + ", looking at " +
         cutTuple({c.target.x, c.target.y, c.target.z}) + ".\n";
}

struct Fraction {
  double value;
  const char* words;
};

constexpr Fraction kFractions[] = {
    {0.1, "a tenth"}, {0.2, "a fifth"},          {0.25, "a quarter"},      {1.0 / 3.0, "a third"},
    {0.5, "a half"},  {2.0 / 3.0, "two thirds"}, {0.75, "three quarters"},
};

// The strict comparison keeps the earlier, smaller fraction on a tie. For example, 0.3 is about
// 0.033 from a third and 0.05 from a quarter, so it reads "a third".
const char* nearestFraction(double value) {
  const Fraction* best = &kFractions[0];
  for (const Fraction& f : kFractions) {
    if (std::fabs(f.value - value) < std::fabs(best->value - value)) best = &f;
  }
  return best->words;
}

// Exact comparison, with no tolerance: the smallest change in a coordinate counts, and a NaN
// differs even from itself.
bool differs(const Point3& a, const Point3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

bool differs(const Point4& a, const Point4& b) {
  return a.x != b.x || a.y != b.y || a.z != b.z || a.q != b.q;
}

// Widens to double before subtracting, so the differences and their squares are not rounded to
// float.
double eyeDistance(const SceneCamera& c) {
  const double dx = static_cast<double>(c.eye.x) - c.target.x;
  const double dy = static_cast<double>(c.eye.y) - c.target.y;
  const double dz = static_cast<double>(c.eye.z) - c.target.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void switched(std::vector<std::string>& said, const char* name, bool before, bool after) {
  if (before == after) return;
  said.push_back(std::string(name) + (after ? " came on." : " went off."));
}

// The cage's place is the middle of its screen spans and its size the longer of the two, so a
// change in the shorter span alone is not reported as a change of size. Both frames need vertices
// in depth, which cageChange checks before calling. Screen y grows upward, so a negative dy means
// down.
std::string cageMotion(const FrameFacts& a, const FrameFacts& b) {
  std::vector<std::string> moves;
  const double dx = middle(b.screenX) - middle(a.screenX);
  const double dy = middle(b.screenY) - middle(a.screenY);
  if (std::fabs(dx) >= kMoveThreshold) moves.push_back(dx < 0.0 ? "moved left" : "moved right");
  if (std::fabs(dy) >= kMoveThreshold) moves.push_back(dy < 0.0 ? "moved down" : "moved up");
  const std::string size = sizeChangeWords(std::max(length(a.screenX), length(a.screenY)),
                                           std::max(length(b.screenX), length(b.screenY)));
  if (!size.empty()) moves.push_back(size);
  const double nearBefore = a.distance.low;
  const double nearAfter = b.distance.low;
  // The nearest distance is compared as a ratio, so the same step counts for more close to the
  // eye; a first distance of 0 is ruled out before dividing.
  if (nearBefore > 0.0 && std::fabs(nearAfter / nearBefore - 1.0) >= kSizeThreshold) {
    moves.push_back(nearAfter < nearBefore ? "came nearer" : "went farther");
  }
  if (moves.empty()) return "";
  return "The cage " + listed(moves) + ".";
}

// Appearing and disappearing are settled first, so cageMotion runs only when both frames have
// screen spans to compare. A new strip count is added even when the cage did not otherwise move.
std::string cageChange(const FrameFacts& a, const FrameFacts& b) {
  if (a.strips == 0 && b.strips > 0) return "The cage came into view.";
  if (a.strips > 0 && b.strips == 0) return "The cage is no longer drawn.";
  if (a.verticesInDepth == 0 && b.verticesInDepth > 0) return "The cage came into view.";
  if (a.verticesInDepth > 0 && b.verticesInDepth == 0) return "The cage went out of view.";
  if (b.verticesInDepth == 0) return "";
  std::string text = cageMotion(a, b);
  if (a.strips != b.strips) {
    if (!text.empty()) text += ' ';
    text += "It has " + std::to_string(b.strips) + " strips now, " + std::to_string(a.strips) +
            " before.";
  }
  return text;
}

// Names one camera change at most, the first that fits. A moved target is a pan whatever the eye
// did, so the distances are compared only around the same target. An eye that moved while its
// distance stayed within the threshold is taken as a turn.
std::string cameraChange(const SceneCamera& a, const SceneCamera& b) {
  if (differs(a.target, b.target)) return "The view panned.";
  // An orbit keeps the distance but for its floats' rounding.
  const double before = eyeDistance(a);
  const double after = eyeDistance(b);
  if (after < before * (1.0 - kDistanceThreshold)) return "The eye came closer to the target.";
  if (after > before * (1.0 + kDistanceThreshold)) return "The eye moved away from the target.";
  if (differs(a.eye, b.eye)) return "The view turned around the target.";
  return "";
}

}  // namespace

// Splits the visible range -1 to 1 into thirds. Both -1/3 and 1/3 belong to the middle, and -1 and
// 1 still count as on the screen.
const char* screenPlaceWords(double place, bool across) {
  if (place < -1.0) return across ? "beyond the left edge" : "below the bottom edge";
  if (place < -1.0 / 3.0) return across ? "the left third" : "the bottom third";
  if (place <= 1.0 / 3.0) return "the middle";
  if (place <= 1.0) return across ? "the right third" : "the top third";
  return across ? "beyond the right edge" : "above the top edge";
}

// Compares sizes by ratio and gives an empty string when the change is below kSizeThreshold.
// Growing from 2 to 3 gives 1.5, worded "grew by a half" once past the threshold; growing from 2
// to 6 gives "grew to 3 times its size".
std::string sizeChangeWords(double before, double after) {
  // Written as negated comparisons so that NaN is turned away along with zero and negative sizes.
  if (!(before > 0.0) || !(after > 0.0)) return "";
  const double ratio = after / before;
  if (ratio >= 1.0 + kSizeThreshold) {
    // 0.875 lies halfway between the largest fraction, 0.75, and 1. From there on the ratio is at
    // least 1.875, which lround takes to 2 or more, so "1 times" cannot come out.
    if (ratio - 1.0 >= 0.875) {
      const long times = std::lround(ratio);
      return times == 2 ? "grew to twice its size"
                        : "grew to " + std::to_string(times) + " times its size";
    }
    return std::string("grew by ") + nearestFraction(ratio - 1.0);
  }
  if (ratio <= 1.0 - kSizeThreshold) {
    // Here at most an eighth of the size is left. Smaller losses go to the nearest fraction, so a
    // ratio of 0.5 reads "shrank by a half".
    if (1.0 - ratio >= 0.875) return "shrank to less than a quarter of its size";
    return std::string("shrank by ") + nearestFraction(1.0 - ratio);
  }
  return "";
}

int cageStripCount(const FrameScene& scene) {
  int strips = 0;
  for (const LineBlock& block : scene.blocks)
    strips += block.layer == SceneLayer::kMeridian ? 1 : 0;
  return strips;
}

// Gives 0 for a strip that does not exist, so the result can bound a point index for
// describeCagePoint.
int cageStripLength(const FrameScene& scene, int strip) {
  const LineBlock* block = cageStrip(scene, strip);
  return block == nullptr ? 0 : block->vertexCount;
}

// Strip and point are counted from 0 here but spoken from 1. An index out of range in either gives
// an empty string.
std::string describeCagePoint(const FrameScene& scene, const ScreenLens& lens, int strip,
                              int point) {
  const LineBlock* block = cageStrip(scene, strip);
  if (block == nullptr || point < 0 || point >= block->vertexCount) return "";
  const SceneVertex& v = scene.blockVertices(*block)[point];
  std::string text = "Strip " + std::to_string(strip + 1) + " of " +
                     std::to_string(cageStripCount(scene)) + ", point " +
                     std::to_string(point + 1) + " of " + std::to_string(block->vertexCount) +
                     ": x " + number(v.x) + ", y " + number(v.y) + ", z " + number(v.z);
  const ScreenPoint p = screenPoint(scene.camera, lens, v);
  if (!p.inDepth) return text + ", out of view.";
  return text + ", on the screen left to right " + placed(p.x, true) + ", bottom to top " +
         placed(p.y, false) + ".";
}

// Guides are judged by the blocks present in the scene, not by any switch: a grid or axes layer
// without blocks counts as off.
FrameFacts frameFacts(const FrameScene& scene, const ScreenLens& lens) {
  FrameFacts facts;
  readCage(scene, lens, facts);
  int overlayBlocks = 0;
  for (const LineBlock& block : scene.blocks) {
    if (block.layer == SceneLayer::kGrid) facts.grid = true;
    if (block.layer == SceneLayer::kAxes) facts.axes = true;
    if (block.layer == SceneLayer::kOverlay) ++overlayBlocks;
  }
  // The q axis's image is one block; the rays, one colour each, follow it.
  facts.qDrawn = overlayBlocks > 0;
  facts.rays = overlayBlocks > 1;
  facts.status = scene.hasStatus;
  if (scene.hasStatus) {
    facts.qImage = scene.status.qImage;
    facts.projectionVector = scene.status.projectionVector;
    facts.globalStep = scene.status.globalStep;
  }
  // Needed only when the axis is drawn; qAxisLine returns before reading qScreen otherwise.
  if (facts.qDrawn) {
    facts.qScreen =
        screenPoint(scene.camera, lens, {facts.qImage.x, facts.qImage.y, facts.qImage.z});
  }
  facts.meridianIndex = scene.meridianIndex;
  facts.angleStep = scene.angleStep;
  facts.camera = scene.camera;
  return facts;
}

// Each part returns at least one sentence and ends its own line, so they are joined without
// separators.
std::string describeFrame(const FrameFacts& facts) {
  return cageLines(facts) + qAxisLine(facts) + guidesLine(facts) + stepLine(facts) + eyeLine(facts);
}

// Collects one entry per kind of change in a fixed order, cage first and camera last, then joins
// them with spaces into a single line.
std::string describeChange(const FrameFacts& before, const FrameFacts& after) {
  std::vector<std::string> said;
  const std::string cage = cageChange(before, after);
  if (!cage.empty()) said.push_back(cage);
  switched(said, "The grid", before.grid, after.grid);
  switched(said, "The axes", before.axes, after.axes);
  switched(said, "The rays", before.rays, after.rays);
  // The vector and step are known only for frames with status lines, so they are compared only
  // when both have them; otherwise turning the axes on would also report a false jump in values.
  if (before.status && after.status) {
    if (differs(before.projectionVector, after.projectionVector)) {
      said.push_back("The projection vector went from " + vectorText(before.projectionVector) +
                     " to " + vectorText(after.projectionVector) + ".");
    }
    if (before.globalStep != after.globalStep) {
      said.push_back(std::string("The step went from ") +
                     formatConsoleFloat(before.globalStep).text + " to " +
                     formatConsoleFloat(after.globalStep).text + ".");
    }
  }
  if (before.meridianIndex != after.meridianIndex) {
    said.push_back("The meridian went from #" + std::to_string(before.meridianIndex) + " to #" +
                   std::to_string(after.meridianIndex) + ".");
  }
  const std::string camera = cameraChange(before.camera, after.camera);
  if (!camera.empty()) said.push_back(camera);
  // Also the answer when the cage or eye distance shifted by less than its threshold and nothing
  // else was noted.
  if (said.empty()) return "Nothing changed.\n";
  std::string text;
  for (const std::string& sentence : said) {
    if (!text.empty()) text += ' ';
    text += sentence;
  }
  return text + "\n";
}
