#include "scene/meridian_scene.h"

namespace {

constexpr SceneColour kBlack{0.0f, 0.0f, 0.0f};
constexpr SceneColour kGreen{0.0f, 1.0f, 0.0f};

// Appends vertices to the meridian's blocks: each run of finite ones is a
// block, counted when it ends.
class StripAppender {
 public:
  explicit StripAppender(FrameScene& scene) : scene_(scene) {}
  StripAppender(const StripAppender&) = delete;
  StripAppender& operator=(const StripAppender&) = delete;
  ~StripAppender() { end(); }

  void add(const Point3& p) {
    if (!isFinite(p)) {
      end();
      return;
    }
    if (run_ == 0) scene_.beginBlock(SceneLayer::kMeridian, LinePrimitive::kLineStrip);
    scene_.vertices.push_back({p.x, p.y, p.z});
    ++run_;
  }

 private:
  void end() {
    if (run_ > 0) scene_.blocks.back().vertexCount = run_;
    run_ = 0;
  }

  FrameScene& scene_;
  int run_ = 0;
};

bool allFinite(const Point3* points, int count) {
  bool finite = true;
  for (int k = 0; k < count; ++k) finite = finite && isFinite(points[k]);
  return finite;
}

void put(SceneVertex*& out, const Point3& p) {
  out->x = p.x;
  out->y = p.y;
  out->z = p.z;
  ++out;
}

// Strip i as computeStrip lays it out (A B A per sample) without the copy,
// written straight into room made for all of it, then cut to what was kept.
// Two circles of finite points, the usual case, make one block unchecked.
void addStrip(FrameScene& scene, const Point3* a, const Point3* b, int samples) {
  auto& vertices = scene.vertices;
  if (allFinite(a, samples) && allFinite(b, samples)) {
    const std::size_t start = vertices.size();
    vertices.resize(start + 3 * static_cast<std::size_t>(samples));
    scene.beginBlockAt(SceneLayer::kMeridian, LinePrimitive::kLineStrip, static_cast<int>(start));
    scene.blocks.back().vertexCount = 3 * samples;
    SceneVertex* out = vertices.data() + start;
    for (int j = 0; j < samples; ++j) {
      put(out, a[j]);
      put(out, b[j]);
      put(out, a[j]);
    }
    return;
  }
  const std::size_t start = vertices.size();
  vertices.resize(start + 3 * static_cast<std::size_t>(samples));
  SceneVertex* out = vertices.data() + start;
  SceneVertex* runStart = nullptr;
  auto add = [&](const Point3& p) {
    if (!isFinite(p)) {
      if (runStart != nullptr) scene.blocks.back().vertexCount = static_cast<int>(out - runStart);
      runStart = nullptr;
      return;
    }
    if (runStart == nullptr) {
      runStart = out;
      scene.beginBlockAt(SceneLayer::kMeridian, LinePrimitive::kLineStrip,
                         static_cast<int>(out - vertices.data()));
    }
    put(out, p);
  };
  for (int j = 0; j < samples; ++j) {
    add(a[j]);
    add(b[j]);
    add(a[j]);
  }
  if (runStart != nullptr) scene.blocks.back().vertexCount = static_cast<int>(out - runStart);
  vertices.resize(static_cast<std::size_t>(out - vertices.data()));
}

}  // namespace

void addMeridianStrip(FrameScene& scene, const MeridianStrip& strip) {
  StripAppender strips(scene);
  for (int k = 0; k < strip.vertexCount; ++k) strips.add(strip.vertices[k]);
}

void addMeridianStrips(FrameScene& scene, int meridianIndex, int angleStep,
                       const Matrix5& composite, Point4 projectionVector) {
  // About 40 KB of tables: static rather than on the stack of every frame;
  // frames are built on one thread only.
  static MeridianGeometry geometry;
  geometry.prepare(meridianIndex, angleStep, composite, projectionVector);
  const int samples = geometry.samplesPerStrip();
  for (int i = 0; i < geometry.stripCount(); ++i) {
    addStrip(scene, geometry.circle(i), geometry.circle(i + 1), samples);
  }
}

void addMeridian(FrameScene& scene, int meridianIndex, int angleStep, const Matrix5& composite,
                 Point4 projectionVector) {
  scene.setLineWidth(SceneLayer::kMeridian, 1.0f);
  scene.setColour(SceneLayer::kMeridian, kBlack);
  addMeridianStrips(scene, meridianIndex, angleStep, composite, projectionVector);
  scene.setColour(SceneLayer::kMeridian, kGreen);
}
