#include "scene/frame_scene.h"

#include <utility>

#include "affine/apply_collection.h"
#include "app/frame.h"
#include "app/viewer_globals.h"
#include "geom/projection.h"
#include "render/meridian_geometry.h"
#include "render/projection_overlay.h"
#include "scene/scene_solids.h"
#include "view/scene_guide_sizes.h"

namespace {

constexpr SceneColour kGrey{kGridGrey, kGridGrey, kGridGrey};
constexpr SceneColour kRed{1.0f, 0.0f, 0.0f};
constexpr SceneColour kGreen{0.0f, 1.0f, 0.0f};
constexpr SceneColour kBlue{0.0f, 0.0f, 1.0f};
constexpr SceneColour kMagenta{1.0f, 0.0f, 1.0f};
constexpr SceneColour kBlack{0.0f, 0.0f, 0.0f};

Point3 point(float x, float y, float z) {
  Point3 p;
  p.set(x, y, z);
  return p;
}

void addLine(FrameScene& scene, SceneLayer layer, SceneColour colour, float width, Point3 from,
             Point3 to) {
  scene.lines.push_back({layer, colour, width, {from, to}});
}

// One GL_LINES block: per plane and k, two lines across it.
void addGrid(FrameScene& scene) {
  const float e = static_cast<float>(kGridExtent);
  auto line = [&scene](Point3 from, Point3 to) {
    addLine(scene, SceneLayer::kGrid, kGrey, kThinLineWidth, from, to);
  };
  for (int k = -kGridExtent; k <= kGridExtent; ++k) {
    const float f = static_cast<float>(k);
    line(point(-e, f, 0), point(e, f, 0));
    line(point(f, -e, 0), point(f, e, 0));
  }
  for (int k = -kGridExtent; k <= kGridExtent; ++k) {
    const float f = static_cast<float>(k);
    line(point(0, -e, f), point(0, e, f));
    line(point(0, f, -e), point(0, f, e));
  }
  for (int k = -kGridExtent; k <= kGridExtent; ++k) {
    const float f = static_cast<float>(k);
    line(point(-e, 0, f), point(e, 0, f));
    line(point(f, 0, -e), point(f, 0, e));
  }
}

// Each axis line, then its cone pointing outward from the line's end.
void addAxes(FrameScene& scene) {
  const Point3 origin;
  const float length = static_cast<float>(kAxisLength);
  const Point3 ends[] = {point(length, 0, 0), point(0, length, 0), point(0, 0, length)};
  const SceneColour colours[] = {kRed, kGreen, kBlue};
  const ConeAxis axes[] = {ConeAxis::kX, ConeAxis::kY, ConeAxis::kZ};
  for (int i = 0; i < 3; ++i) {
    addLine(scene, SceneLayer::kAxes, colours[i], kAxisLineWidth, origin, ends[i]);
    SceneSolid cone = axisCone(axes[i], length);
    cone.layer = SceneLayer::kAxes;
    cone.colour = colours[i];
    scene.solids.push_back(std::move(cone));
  }
}

void addOverlay(FrameScene& scene, const SceneInputs& inputs) {
  Point4 q;
  q.set(0.0f, 0.0f, 0.0f, kOverlayLength);
  const Point3 p = projectTo3D(q, inputs.projectionVector);
  if (!isFinite(p)) return;
  SceneSolid ball = overlayBall(p);
  ball.layer = SceneLayer::kOverlay;
  ball.colour = kMagenta;
  scene.solids.push_back(std::move(ball));
  const Point3 origin;
  addLine(scene, SceneLayer::kOverlay, kMagenta, kThinLineWidth, origin, p);
  if (inputs.showRays != 1) return;
  const Point3 feet[] = {point(p.x, 0, 0), point(0, p.y, 0), point(0, 0, p.z)};
  const SceneColour colours[] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    addLine(scene, SceneLayer::kOverlay, colours[i], kThinLineWidth, feet[i], p);
    addLine(scene, SceneLayer::kOverlay, colours[i], kThinLineWidth, feet[i], origin);
  }
}

// The strips as the frame sends them: a vertex that is not finite is left
// out, ending its strip before it and starting another after it.
void addMeridian(FrameScene& scene, const SceneInputs& inputs) {
  static MeridianGeometry geometry;
  static MeridianStrip strip;
  geometry.prepare(inputs.meridianIndex, inputs.angleStep, inputs.composite,
                   inputs.projectionVector);
  for (int i = 0; i < geometry.stripCount(); ++i) {
    geometry.computeStrip(i, strip);
    SceneLine line{SceneLayer::kMeridian, kBlack, kThinLineWidth, {}};
    for (int k = 0; k < strip.vertexCount; ++k) {
      const Point3& v = strip.vertices[k];
      if (isFinite(v)) {
        line.points.push_back(v);
        continue;
      }
      if (!line.points.empty()) scene.lines.push_back(line);
      line.points.clear();
    }
    if (!line.points.empty()) scene.lines.push_back(std::move(line));
  }
}

}  // namespace

FrameScene buildFrameScene(const SceneInputs& inputs) {
  FrameScene scene;
  scene.eye = inputs.eye;
  if (inputs.showGrid == 1) addGrid(scene);
  if (inputs.showAxes == 1) {
    addAxes(scene);
    addOverlay(scene, inputs);
  }
  if (inputs.showMeridians == 1) addMeridian(scene, inputs);
  return scene;
}

SceneInputs currentSceneInputs() {
  SceneInputs inputs;
  inputs.showGrid = camera.showGrid;
  inputs.showAxes = camera.showAxes;
  inputs.showMeridians = viewState.showMeridians;
  inputs.showRays = viewState.showRays;
  inputs.meridianIndex = viewState.meridianIndex;
  inputs.angleStep = viewState.angleStep;
  inputs.projectionVector = viewState.projectionVector;
  inputs.composite = composeCollection(affineCollection, viewState.globalStep);
  inputs.eye = camera.eye;
  return inputs;
}
