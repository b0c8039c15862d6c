#include "outputs/drawing_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "outputs/segment_visibility.h"

namespace {

// Lines come out within this many windows of the view; beyond, nothing shows.
constexpr double kMargin = 1.05;
constexpr SceneLayer kBottomToTop[] = {SceneLayer::kAxes, SceneLayer::kOverlay, SceneLayer::kGrid,
                                       SceneLayer::kMeridian};

struct Segment {
  Point3 p;
  Point3 q;
  const DrawnLine* line;
  std::size_t order;  // the line's place in the frame's drawing
};

bool samePoint(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

int tenths(double pixels) { return static_cast<int>(std::lround(pixels * 10.0)); }

PlanPoint planPoint(const WindowPoint& w) { return {tenths(w.x), tenths(w.y)}; }

Point3 along(Point3 p, Point3 q, double t) {
  Point3 r;
  r.set(static_cast<float>(p.x + t * (static_cast<double>(q.x) - p.x)),
        static_cast<float>(p.y + t * (static_cast<double>(q.y) - p.y)),
        static_cast<float>(p.z + t * (static_cast<double>(q.z) - p.z)));
  return r;
}

std::vector<Segment> segmentsOf(const DrawnScene& scene) {
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < scene.lines.size(); ++i) {
    const DrawnLine& line = scene.lines[i];
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
      if (samePoint(line.points[k], line.points[k + 1])) continue;
      segments.push_back({line.points[k], line.points[k + 1], &line, i});
    }
  }
  return segments;
}

// A segment key that ignores direction: the same segment drawn again, back
// or forth, in one style.
using SegmentKey = std::array<float, 6>;

SegmentKey keyOf(const Segment& s) {
  SegmentKey forward{s.p.x, s.p.y, s.p.z, s.q.x, s.q.y, s.q.z};
  SegmentKey backward{s.q.x, s.q.y, s.q.z, s.p.x, s.p.y, s.p.z};
  return std::min(forward, backward);
}

bool sameStyle(const DrawnLine& a, const DrawnLine& b) {
  return a.layer == b.layer && a.colour == b.colour && a.width == b.width;
}

// A visible piece of a line, in the window.
struct Piece {
  PlanPoint from;
  PlanPoint to;
  const DrawnLine* line;
  ClipPoint a;  // its ends in clip coordinates, for their depths
  ClipPoint b;
};

// Spans of `s` that the solids or an earlier, at least as wide line hide.
// `facing`: the scene's solids' faces seen from its eye.
std::vector<Span> hiddenSpans(const Segment& s, const std::vector<const Segment*>& guides,
                              const DrawnScene& scene, const std::vector<SolidFacing>& facing) {
  std::vector<Span> hidden;
  for (const Segment* earlier : guides) {
    if (earlier->order >= s.order || earlier->line->width < s.line->width) continue;
    Span span;
    if (liesOn(s.p, s.q, earlier->p, earlier->q, span)) hidden.push_back(span);
  }
  for (const SolidFacing& solid : facing) addHiddenBy(s.p, s.q, scene.eye, solid, hidden);
  return hidden;
}

std::vector<Piece> visiblePieces(const DrawnScene& scene, const ViewProjection& view) {
  const std::vector<Segment> segments = segmentsOf(scene);
  // The meridian's own repeats are found by their key; lines of the guides
  // are few, and any line may lie on one of them.
  std::vector<const Segment*> guides;
  for (const Segment& s : segments) {
    if (s.line->layer != SceneLayer::kMeridian) guides.push_back(&s);
  }
  std::vector<SolidFacing> facing;
  for (const SolidMesh& solid : scene.solids) facing.push_back(facesSeenFrom(solid, scene.eye));
  std::set<std::pair<SegmentKey, const DrawnLine*>> seen;
  std::vector<Piece> pieces;
  for (const Segment& s : segments) {
    if (s.line->layer == SceneLayer::kMeridian) {
      // Keyed by the first line of its style that drew it.
      if (!seen.insert({keyOf(s), nullptr}).second) continue;
    }
    for (const Span& span : visibleSpans(hiddenSpans(s, guides, scene, facing))) {
      ClipPoint a = toClip(view, along(s.p, s.q, span.from));
      ClipPoint b = toClip(view, along(s.p, s.q, span.to));
      if (!clipSegment(a, b, kMargin)) continue;
      const PlanPoint from = planPoint(toWindow(view, a));
      const PlanPoint to = planPoint(toWindow(view, b));
      if (from == to) continue;
      pieces.push_back({from, to, s.line, a, b});
    }
  }
  return pieces;
}

std::uint64_t keyOf(const PlanPoint& p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
         static_cast<std::uint32_t>(p.y);
}

// The pieces of one run as few polylines as a walk along them gives: from
// an end where an odd number of pieces meet first, each time on along the
// first piece not yet drawn. A piece drawn twice is drawn once.
std::vector<std::vector<PlanPoint>> chained(const std::vector<Piece>& pieces) {
  struct Edge {
    PlanPoint a, b;
    bool used = false;
  };
  std::vector<Edge> edges;
  std::set<std::pair<std::uint64_t, std::uint64_t>> known;
  std::map<std::uint64_t, std::vector<std::size_t>> at;
  std::vector<PlanPoint> ends;  // in order of first appearance
  for (const Piece& piece : pieces) {
    const std::uint64_t ka = keyOf(piece.from);
    const std::uint64_t kb = keyOf(piece.to);
    if (!known.insert({std::min(ka, kb), std::max(ka, kb)}).second) continue;
    for (const PlanPoint& p : {piece.from, piece.to}) {
      std::vector<std::size_t>& list = at[keyOf(p)];
      if (list.empty()) ends.push_back(p);
      list.push_back(edges.size());
    }
    edges.push_back({piece.from, piece.to});
  }
  std::map<std::uint64_t, std::size_t> next;  // first edge at a point not yet tried
  auto unusedAt = [&](const PlanPoint& p) -> Edge* {
    std::size_t& i = next[keyOf(p)];
    const std::vector<std::size_t>& list = at[keyOf(p)];
    while (i < list.size() && edges[list[i]].used) ++i;
    return i < list.size() ? &edges[list[i]] : nullptr;
  };
  auto unusedCount = [&](const PlanPoint& p) {
    int count = 0;
    for (std::size_t e : at[keyOf(p)]) count += edges[e].used ? 0 : 1;
    return count;
  };
  std::vector<std::vector<PlanPoint>> paths;
  auto walkFrom = [&](PlanPoint p) {
    std::vector<PlanPoint> path{p};
    while (Edge* edge = unusedAt(p)) {
      edge->used = true;
      p = edge->a == p ? edge->b : edge->a;
      path.push_back(p);
    }
    if (path.size() > 1) paths.push_back(std::move(path));
  };
  for (const PlanPoint& p : ends) {
    while (unusedCount(p) % 2 == 1) walkFrom(p);
  }
  for (const PlanPoint& p : ends) {
    while (unusedAt(p) != nullptr) walkFrom(p);
  }
  return paths;
}

// Andrew's monotone chain over whole tenths: the outline of a convex solid.
std::vector<PlanPoint> convexHull(std::vector<PlanPoint> points) {
  std::sort(points.begin(), points.end(), [](const PlanPoint& a, const PlanPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 3) return points;
  auto turn = [](const PlanPoint& o, const PlanPoint& a, const PlanPoint& b) {
    return static_cast<std::int64_t>(a.x - o.x) * (b.y - o.y) -
           static_cast<std::int64_t>(a.y - o.y) * (b.x - o.x);
  };
  std::vector<PlanPoint> hull(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k - 1);
  return hull;
}

// A solid cut by the near plane is left out: its outline would not be the
// projection of its corners.
bool outline(const SolidMesh& solid, const ViewProjection& view, std::vector<PlanPoint>& out,
             double& depth) {
  std::vector<PlanPoint> points;
  depth = 0.0;
  for (const Point3& v : solid.vertices) {
    const ClipPoint c = toClip(view, v);
    if (!inDepthRange(c)) return false;
    points.push_back(planPoint(toWindow(view, c)));
    depth += c.w;
  }
  depth /= static_cast<double>(solid.vertices.size());
  out = convexHull(points);
  return out.size() >= 3;
}

// A solid as the drawing shows it: its outline, the box around it in tenths
// and its mean depth (clip w).
struct Outline {
  const SolidMesh* solid;
  std::vector<PlanPoint> points;
  PlanPoint low;
  PlanPoint high;
  double depth;
};

std::vector<Outline> outlinesOf(const DrawnScene& scene, const ViewProjection& view) {
  std::vector<Outline> outlines;
  for (const SolidMesh& solid : scene.solids) {
    Outline o{&solid, {}, {}, {}, 0.0};
    if (!outline(solid, view, o.points, o.depth)) continue;
    o.low = o.high = o.points.front();
    for (const PlanPoint& p : o.points) {
      o.low = {std::min(o.low.x, p.x), std::min(o.low.y, p.y)};
      o.high = {std::max(o.high.x, p.x), std::max(o.high.y, p.y)};
    }
    outlines.push_back(std::move(o));
  }
  return outlines;
}

int rankOf(SceneLayer layer) {
  int rank = 0;
  while (kBottomToTop[rank] != layer) ++rank;
  return rank;
}

// Whether the box from `from` to `to`, `pad` tenths wider, meets the outline's.
bool meets(const Outline& o, PlanPoint from, PlanPoint to, int pad) {
  return std::min(from.x, to.x) - pad <= o.high.x && std::max(from.x, to.x) + pad >= o.low.x &&
         std::min(from.y, to.y) - pad <= o.high.y && std::max(from.y, to.y) + pad >= o.low.y;
}

// What of the layers under the solid lies in front of it: nearer solids
// whole, and of each line the part nearer than the solid's middle.
std::vector<PlanRun> cutOutOf(const Outline& solid, const std::vector<Outline>& outlines,
                              const std::vector<Piece>& pieces, const ViewProjection& view) {
  const int rank = rankOf(solid.solid->layer);
  std::vector<PlanRun> cuts;
  for (const Outline& other : outlines) {
    if (rankOf(other.solid->layer) >= rank || other.depth >= solid.depth ||
        !meets(solid, other.low, other.high, 0)) {
      continue;
    }
    PlanRun cut;
    cut.filled = true;
    cut.subpaths.push_back(other.points);
    cuts.push_back(std::move(cut));
  }
  for (const Piece& piece : pieces) {
    if (rankOf(piece.line->layer) >= rank) continue;
    // w grows with the distance from the eye, along the piece as in space.
    double t0 = 0.0;
    double t1 = 1.0;
    const double da = solid.depth - piece.a.w;
    const double db = solid.depth - piece.b.w;
    if (da < 0.0 && db < 0.0) continue;
    if (da < 0.0) t0 = da / (da - db);
    if (db < 0.0) t1 = da / (da - db);
    auto at = [&piece](double t) {
      return ClipPoint{
          piece.a.x + t * (piece.b.x - piece.a.x), piece.a.y + t * (piece.b.y - piece.a.y),
          piece.a.z + t * (piece.b.z - piece.a.z), piece.a.w + t * (piece.b.w - piece.a.w)};
    };
    const PlanPoint from = planPoint(toWindow(view, at(t0)));
    const PlanPoint to = planPoint(toWindow(view, at(t1)));
    const int pad = static_cast<int>(std::ceil(piece.line->width * 5.0f));
    if (from == to || !meets(solid, from, to, pad)) continue;
    const auto same = std::find_if(cuts.begin(), cuts.end(), [&piece](const PlanRun& run) {
      return !run.filled && run.width == piece.line->width;
    });
    if (same == cuts.end()) {
      PlanRun cut;
      cut.width = piece.line->width;
      cut.subpaths.push_back({from, to});
      cuts.push_back(std::move(cut));
    } else {
      same->subpaths.push_back({from, to});
    }
  }
  return cuts;
}

void addSolids(const std::vector<Outline>& outlines, const std::vector<Piece>& pieces,
               const ViewProjection& view, SceneLayer layer, PlanLayer& planned) {
  std::vector<std::pair<double, PlanRun>> solids;
  for (const Outline& o : outlines) {
    if (o.solid->layer != layer) continue;
    PlanRun run;
    run.colour = o.solid->colour;
    run.filled = true;
    run.subpaths.push_back(o.points);
    run.cutOut = cutOutOf(o, outlines, pieces, view);
    solids.emplace_back(o.depth, std::move(run));
  }
  std::stable_sort(solids.begin(), solids.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& solid : solids) planned.runs.push_back(std::move(solid.second));
}

// A piece in the window, in pixels, with the depth (z over w, which runs
// evenly along it on the screen) of each end.
struct FlatPiece {
  const Piece* piece;
  double x0, y0, x1, y1;
  double z0, z1;
  double left, top, right, bottom;
};

FlatPiece flatOf(const Piece& piece, const ViewProjection& view) {
  const WindowPoint a = toWindow(view, piece.a);
  const WindowPoint b = toWindow(view, piece.b);
  return {&piece,
          a.x,
          a.y,
          b.x,
          b.y,
          piece.a.z / piece.a.w,
          piece.b.z / piece.b.w,
          std::min(a.x, b.x),
          std::min(a.y, b.y),
          std::max(a.x, b.x),
          std::max(a.y, b.y)};
}

// Where the two cross inside both: `s` along `upper`, `t` along `lower`.
bool crossing(const FlatPiece& upper, const FlatPiece& lower, double& s, double& t) {
  if (upper.right < lower.left || lower.right < upper.left || upper.bottom < lower.top ||
      lower.bottom < upper.top) {
    return false;
  }
  const double ux = upper.x1 - upper.x0;
  const double uy = upper.y1 - upper.y0;
  const double lx = lower.x1 - lower.x0;
  const double ly = lower.y1 - lower.y0;
  const double d = ux * ly - uy * lx;
  if (d == 0.0) return false;
  const double ex = lower.x0 - upper.x0;
  const double ey = lower.y0 - upper.y0;
  s = (ex * ly - ey * lx) / d;
  t = (ex * uy - ey * ux) / d;
  return s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0;
}

// At most this many pixels of a lower line are cut out of an upper one at a
// crossing, however shallow the angle.
constexpr double kLongestCrossingCut = 24.0;
// Depths (z over w) this close are lines that meet in space, as a grid line
// meets an axis: the float corners leave them no nearer one, and the depth
// test keeps the one drawn first.
constexpr double kSameDepth = 0x1p-20;

// Whether `piece` lies along `line` on the screen, within a quarter of a
// pixel of it, as a grid line drawn on an axis does.
bool liesAlong(const FlatPiece& piece, const FlatPiece& line) {
  const double lx = line.x1 - line.x0;
  const double ly = line.y1 - line.y0;
  const double length = std::hypot(lx, ly);
  auto off = [&](double x, double y) {
    return std::fabs((x - line.x0) * ly - (y - line.y0) * lx) / length;
  };
  auto along = [&](double x, double y) {
    return ((x - line.x0) * lx + (y - line.y0) * ly) / (length * length);
  };
  const double a = along(piece.x0, piece.y0);
  const double b = along(piece.x1, piece.y1);
  return off(piece.x0, piece.y0) <= 0.25 && off(piece.x1, piece.y1) <= 0.25 &&
         std::max(a, b) > 0.0 && std::min(a, b) < 1.0;
}

// What of the lines of the layers under `run` lies in front of it where
// they cross, as the depth test keeps it in a picture (the nearer, or of
// two as near the one drawn first): the stretch of the lower line that runs
// through the upper one's stroke, cut out of the upper. A lower line that
// a piece of the run lies along is not cut out, since the cut would take
// that piece too.
std::vector<PlanRun> crossingCuts(const std::vector<Piece>& run,
                                  const std::vector<FlatPiece>& lower, const ViewProjection& view) {
  std::vector<FlatPiece> flat;
  flat.reserve(run.size());
  for (const Piece& piece : run) flat.push_back(flatOf(piece, view));
  std::vector<PlanRun> cuts;
  std::vector<int> covered(lower.size(), -1);  // -1 not known yet, then 0 or 1
  for (const FlatPiece& upper : flat) {
    const Piece& piece = *upper.piece;
    for (std::size_t k = 0; k < lower.size(); ++k) {
      const FlatPiece& under = lower[k];
      double s = 0.0;
      double t = 0.0;
      if (!crossing(upper, under, s, t)) continue;
      const double upperDepth = upper.z0 + s * (upper.z1 - upper.z0);
      const double underDepth = under.z0 + t * (under.z1 - under.z0);
      const bool meet = std::fabs(underDepth - upperDepth) <= kSameDepth;
      if (meet ? under.piece->line > piece.line : underDepth > upperDepth) continue;
      if (covered[k] < 0) {
        covered[k] = std::any_of(flat.begin(), flat.end(),
                                 [&under](const FlatPiece& f) { return liesAlong(f, under); });
      }
      if (covered[k] == 1) continue;
      const double ux = upper.x1 - upper.x0;
      const double uy = upper.y1 - upper.y0;
      const double lx = under.x1 - under.x0;
      const double ly = under.y1 - under.y0;
      const double length = std::hypot(lx, ly);
      const double sine = std::fabs(ux * ly - uy * lx) / (std::hypot(ux, uy) * length);
      const double reach = std::min(
          kLongestCrossingCut, (piece.line->width + under.piece->line->width) / 2.0 / sine + 0.5);
      const double t0 = std::max(0.0, t - reach / length);
      const double t1 = std::min(1.0, t + reach / length);
      const PlanPoint from = planPoint({under.x0 + t0 * lx, under.y0 + t0 * ly});
      const PlanPoint to = planPoint({under.x0 + t1 * lx, under.y0 + t1 * ly});
      const float width = under.piece->line->width;
      const auto same = std::find_if(cuts.begin(), cuts.end(),
                                     [width](const PlanRun& cut) { return cut.width == width; });
      if (same == cuts.end()) {
        PlanRun cut;
        cut.width = width;
        cut.subpaths.push_back({from, to});
        cuts.push_back(std::move(cut));
      } else {
        same->subpaths.push_back({from, to});
      }
    }
  }
  return cuts;
}

void addLines(const std::vector<Piece>& pieces, const ViewProjection& view, SceneLayer layer,
              PlanLayer& planned) {
  std::vector<FlatPiece> lower;
  for (const Piece& piece : pieces) {
    if (rankOf(piece.line->layer) < rankOf(layer)) lower.push_back(flatOf(piece, view));
  }
  std::vector<Piece> run;
  auto flush = [&]() {
    if (run.empty()) return;
    PlanRun planRun;
    planRun.colour = run.front().line->colour;
    planRun.width = run.front().line->width;
    planRun.subpaths = chained(run);
    planRun.cutOut = crossingCuts(run, lower, view);
    planned.runs.push_back(std::move(planRun));
    run.clear();
  };
  for (const Piece& piece : pieces) {
    if (piece.line->layer != layer) continue;
    if (!run.empty() && !sameStyle(*run.front().line, *piece.line)) flush();
    run.push_back(piece);
  }
  flush();
}

}  // namespace

DrawingPlan planDrawing(const DrawnScene& scene, const ViewProjection& view) {
  DrawingPlan plan;
  plan.width = view.width;
  plan.height = view.height;
  const std::vector<Piece> pieces = visiblePieces(scene, view);
  const std::vector<Outline> outlines = outlinesOf(scene, view);
  for (SceneLayer layer : kBottomToTop) {
    PlanLayer planned;
    planned.layer = layer;
    addSolids(outlines, pieces, view, layer, planned);
    addLines(pieces, view, layer, planned);
    plan.layers.push_back(std::move(planned));
  }
  return plan;
}
