// The writers' scene against the frame itself: the real drawFrame on the
// recording GL, its lines and solids read back from the calls, must be the
// drawn scene's, vertex for vertex, in the same order, colours and widths.
#include "outputs/drawn_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/current_scene.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/viewer_globals.h"
#include "gl_recorder.h"

namespace {

struct DrawnSegment {
  std::array<double, 6> ends;  // from, to
  std::array<double, 3> colour;
  double width;
};

struct DrawnSolid {
  std::array<double, 3> tip;  // a cone's tip; a ball's centre
};

// The frame's calls, read as a GL would: the current colour and width, the
// line blocks, and the matrix at each solid (translations and quarter turns
// about an axis, all the frame uses).
struct Drawn {
  std::vector<DrawnSegment> segments;
  std::vector<DrawnSolid> solids;
};

std::array<double, 3> turned(const std::array<double, 3>& p, const GlCall& rotate) {
  const double angle = rotate.args[0] * 3.141592653589793 / 180.0;
  const double c = std::round(std::cos(angle));
  const double s = std::round(std::sin(angle));
  if (rotate.args[2] == 1.0) return {c * p[0] + s * p[2], p[1], -s * p[0] + c * p[2]};
  return {p[0], c * p[1] - s * p[2], s * p[1] + c * p[2]};
}

Drawn readFrame() {
  Drawn drawn;
  std::array<double, 3> colour{1, 1, 1};
  double width = 1.0;
  std::vector<std::array<double, 3>> block;
  double mode = 0;
  std::array<double, 3> moved{0, 0, 0};
  const GlCall* rotation = nullptr;
  for (std::size_t i = 0; i < gl_recorder::size(); ++i) {
    const GlCall& c = gl_recorder::call(i);
    switch (c.function) {
      case GlFunction::Color3f:
        colour = {c.args[0], c.args[1], c.args[2]};
        break;
      case GlFunction::LineWidth:
        width = c.args[0];
        break;
      case GlFunction::Begin:
        block.clear();
        mode = c.args[0];
        break;
      case GlFunction::Vertex3d: {
        block.push_back({c.args[0], c.args[1], c.args[2]});
        const bool pair = mode == 1.0 ? block.size() % 2 == 0 : block.size() >= 2;
        if (pair) {
          const auto& a = block[block.size() - 2];
          const auto& b = block.back();
          drawn.segments.push_back({{a[0], a[1], a[2], b[0], b[1], b[2]}, colour, width});
        }
        break;
      }
      case GlFunction::Translated:
        moved = {c.args[0], c.args[1], c.args[2]};
        rotation = nullptr;
        break;
      case GlFunction::Rotated:
        rotation = &c;
        break;
      case GlFunction::SolidCone: {
        std::array<double, 3> tip{0, 0, c.args[1]};
        if (rotation != nullptr) tip = turned(tip, *rotation);
        drawn.solids.push_back({{tip[0] + moved[0], tip[1] + moved[1], tip[2] + moved[2]}});
        break;
      }
      case GlFunction::SolidSphere:
        drawn.solids.push_back({moved});
        break;
      default:
        break;
    }
  }
  return drawn;
}

Drawn readScene(const DrawnScene& scene) {
  Drawn drawn;
  for (const DrawnLine& line : scene.lines) {
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
      const Point3& a = line.points[k];
      const Point3& b = line.points[k + 1];
      drawn.segments.push_back({{a.x, a.y, a.z, b.x, b.y, b.z},
                                {line.colour.r, line.colour.g, line.colour.b},
                                line.width});
    }
  }
  for (const SolidMesh& solid : scene.solids) {
    // A cone's tip is its last vertex, after its rings; a ball's centre is
    // midway between its poles, its first vertex and its last.
    if (solid.layer == SceneLayer::kAxes) {
      const Point3& tip = solid.vertices.back();
      drawn.solids.push_back({{tip.x, tip.y, tip.z}});
    } else {
      const Point3& n = solid.vertices.front();
      const Point3& s = solid.vertices.back();
      drawn.solids.push_back(
          {{(n.x + static_cast<double>(s.x)) / 2, (n.y + static_cast<double>(s.y)) / 2,
            (n.z + static_cast<double>(s.z)) / 2}});
    }
  }
  return drawn;
}

ssize_t discard(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

class DrawnSceneTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    console_ = fopencookie(nullptr, "w", {nullptr, discard, nullptr, nullptr});
    setConsoleStream(console_);
    viewState = ViewState();
    viewState.projectionVector.set(2.0f, 0.0f, 0.0f, 1.0f);
    camera.initialize();
    affineCollection = AffineCollection();
  }
  void TearDown() override {
    setConsoleStream(nullptr);
    std::fclose(console_);
  }
  std::FILE* console_ = nullptr;
};

TEST_P(DrawnSceneTest, HoldsWhatTheFrameDraws) {
  for (const char* key = GetParam(); *key != '\0'; ++key)
    onKey(static_cast<unsigned char>(*key), 0, 0);
  gl_recorder::clear();
  drawFrame();
  ASSERT_EQ(gl_recorder::dropped(), 0u);
  const Drawn frame = readFrame();
  const Drawn scene = readScene(drawnScene(currentFrameScene()));
  ASSERT_EQ(scene.segments.size(), frame.segments.size());
  for (std::size_t i = 0; i < frame.segments.size(); ++i) {
    EXPECT_EQ(scene.segments[i].ends, frame.segments[i].ends) << "segment " << i;
    EXPECT_EQ(scene.segments[i].colour, frame.segments[i].colour) << "segment " << i;
    EXPECT_EQ(scene.segments[i].width, frame.segments[i].width) << "segment " << i;
  }
  ASSERT_EQ(scene.solids.size(), frame.solids.size());
  for (std::size_t i = 0; i < frame.solids.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(scene.solids[i].tip[k], frame.solids[i].tip[k], 1e-6) << "solid " << i;
    }
  }
}

// The start; the grid; the grid and the rays after a move of the vector;
// no axes; no meridian; a meridian with spurs of no length; q driven to
// zero, where nothing of the overlay and the meridian is finite.
INSTANTIATE_TEST_SUITE_P(States, DrawnSceneTest,
                         testing::Values("", "x", "xbqqe", "c", "v", "l", "ffffffffff",
                                         "ffffffffffxb"));

}  // namespace
