/*
 * Derives axis labels from the solids a frame draws and then places them in a window. axisLabels()
 * walks the frame's steps, turning each axis cone into a label at its tip and each overlay sphere
 * into a "q" at its centre. placedLabels() projects those scene points through a view, drops the
 * ones that cannot be shown and shifts the rest clear of their points.
 */
#include "outputs/axis_labels.h"

#include <cmath>

namespace {

struct Vec {
  double x, y, z;
};

// glRotated's turn of v by `angle` degrees about (x, y, z) (Rodrigues).
Vec rotated(const SceneRotation& r, Vec v) {
  // An axis of no length gives no direction to turn about and would divide by zero below, so v
  // comes back unturned.
  const double length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  if (length == 0.0) return v;
  const Vec k{r.x / length, r.y / length, r.z / length};
  const double a = r.angle * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double d = k.x * v.x + k.y * v.y + k.z * v.z;
  const Vec cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
  return {v.x * c + cross.x * s + k.x * d * (1 - c), v.y * c + cross.y * s + k.y * d * (1 - c),
          v.z * c + cross.z * s + k.z * d * (1 - c)};
}

Point3 point(double x, double y, double z) {
  Point3 p;
  p.set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  return p;
}

// The cone's tip, and the axis it points along.
AxisLabel coneLabel(const SceneSolid& cone) {
  Vec along{0.0, 0.0, 1.0};
  if (cone.rotated) along = rotated(cone.rotation, along);
  const SceneVertex& base = cone.translation;
  // The largest component by size decides, so a cone pointing along -x is still "x"; ties go to x,
  // then y. A turn of 90 degrees about (0, 1, 0) takes (0, 0, 1) to (1, 0, 0), hence "x".
  const char* name =
      std::abs(along.x) >= std::abs(along.y) && std::abs(along.x) >= std::abs(along.z) ? "x"
      : std::abs(along.y) >= std::abs(along.z)                                         ? "y"
                                                                                       : "z";
  return {name,
          point(base.x + cone.height * along.x, base.y + cone.height * along.y,
                base.z + cone.height * along.z),
          cone.colour};
}

}  // namespace

std::vector<AxisLabel> axisLabels(const FrameScene& scene) {
  std::vector<AxisLabel> labels;
  for (const SceneStep& step : scene.steps) {
    // step.index is used as an index into scene.solids only for solid steps.
    if (step.kind != SceneStepKind::kSolid) continue;
    const SceneSolid& solid = scene.solids[step.index];
    if (solid.layer == SceneLayer::kAxes && solid.shape == SolidShape::kCone) {
      labels.push_back(coneLabel(solid));
    } else if (solid.layer == SceneLayer::kOverlay && solid.shape == SolidShape::kSphere) {
      const SceneVertex& c = solid.translation;
      labels.push_back({"q", point(c.x, c.y, c.z), solid.colour});
    }
  }
  return labels;
}

std::vector<PlacedLabel> placedLabels(const std::vector<AxisLabel>& labels,
                                      const ViewProjection& view) {
  std::vector<PlacedLabel> placed;
  for (const AxisLabel& label : labels) {
    const ClipPoint clip = toClip(view, label.at);
    // Written as a negation so that a NaN w is dropped as well.
    if (!(clip.w > 0.0) || !inDepthRange(clip)) continue;
    WindowPoint at = toWindow(view, clip);
    at.x += kLabelOffset;
    // Window y grows downwards, so subtracting moves the label up.
    at.y -= kLabelOffset;
    placed.push_back({label.text, at, label.colour});
  }
  return placed;
}
