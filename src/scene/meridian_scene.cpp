#include "scene/meridian_scene.h"

namespace {

constexpr SceneColour kBlack{0.0f, 0.0f, 0.0f};
constexpr SceneColour kGreen{0.0f, 1.0f, 0.0f};

}  // namespace

void addMeridianStrip(FrameScene& scene, const MeridianStrip& strip) {
  bool open = false;
  for (int k = 0; k < strip.vertexCount; ++k) {
    const Point3& v = strip.vertices[k];
    if (!isFinite(v)) {
      open = false;
      continue;
    }
    if (!open) {
      scene.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
      open = true;
    }
    scene.addVertex(v.x, v.y, v.z);
  }
}

void addMeridianStrips(FrameScene& scene, int meridianIndex, int angleStep,
                       const Matrix5& composite, Point4 projectionVector) {
  // About 40 KB of tables: static rather than on the stack of every frame;
  // frames are built on one thread only.
  static MeridianGeometry geometry;
  static MeridianStrip strip;
  geometry.prepare(meridianIndex, angleStep, composite, projectionVector);
  for (int i = 0; i < geometry.stripCount(); ++i) {
    geometry.computeStrip(i, strip);
    addMeridianStrip(scene, strip);
  }
}

void addMeridian(FrameScene& scene, int meridianIndex, int angleStep, const Matrix5& composite,
                 Point4 projectionVector) {
  scene.setLineWidth(SceneLayer::kMeridian, 1.0f);
  scene.setColour(SceneLayer::kMeridian, kBlack);
  addMeridianStrips(scene, meridianIndex, angleStep, composite, projectionVector);
  scene.setColour(SceneLayer::kMeridian, kGreen);
}
