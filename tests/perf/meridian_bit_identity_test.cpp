// The frame composes the collection once and reuses per-strip and
// per-sample sines and cosines; every vertex it draws must still be the
// float that the literal per-vertex computation gives, to the bit.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "affine/apply_collection.h"
#include "app/console.h"
#include "app/frame.h"
#include "app/viewer_globals.h"
#include "gl_recorder.h"
#include "per_vertex_meridian.h"
#include "render/frame_emitter.h"
#include "sample_collections.h"
#include "scene/meridian_geometry.h"
#include "scene/meridian_scene.h"

namespace {

constexpr int kAngleStep = 15;
constexpr int kStrips = 24;
constexpr int kStripVertices = 75;
constexpr int kMeridianVertices = kStrips * kStripVertices;

std::string describe(const Point3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%a, %a, %a)", p.x, p.y, p.z);
  return text;
}

// memcmp, so that -0 against +0 and differing NaN payloads count as faults.
bool sameBits(const Point3& a, const Point3& b) {
  const float fa[3] = {a.x, a.y, a.z};
  const float fb[3] = {b.x, b.y, b.z};
  return std::memcmp(fa, fb, sizeof fa) == 0;
}

bool sameBits(double emitted, float expected) {
  const double widened = expected;
  return std::memcmp(&emitted, &widened, sizeof emitted) == 0;
}

// The per-vertex reference for one frame's meridian, checked to be finite so
// that a comparison never passes on vertices the drawing would leave out.
std::vector<Point3> reference(int meridianIndex, const AffineCollection& collection,
                              float globalStep, Point4 projection) {
  std::vector<Point3> vertices(kMeridianVertices);
  const int count = perVertexMeridian(meridianIndex, kAngleStep, collection, globalStep, projection,
                                      vertices.data(), kMeridianVertices);
  EXPECT_EQ(count, kMeridianVertices);
  for (const Point3& v : vertices) {
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << describe(v);
  }
  return vertices;
}

// The recorded vertices of a line strip drawing from call `first` on: 24
// strips of 75 vertices, each between its own glBegin(GL_LINE_STRIP) and
// glEnd; returns the index after the last glEnd.
std::size_t expectStripsMatch(std::size_t first, const std::vector<Point3>& expected) {
  std::size_t c = first;
  int mismatches = 0;
  for (int strip = 0; strip < kStrips; ++strip) {
    EXPECT_EQ(gl_recorder::call(c).function, GlFunction::Begin) << gl_recorder::describe(c);
    EXPECT_EQ(gl_recorder::call(c).args[0], GL_LINE_STRIP);
    ++c;
    for (int k = 0; k < kStripVertices; ++k, ++c) {
      const GlCall& call = gl_recorder::call(c);
      const Point3& want = expected[strip * kStripVertices + k];
      EXPECT_EQ(call.function, GlFunction::Vertex3d) << gl_recorder::describe(c);
      if (!(sameBits(call.args[0], want.x) && sameBits(call.args[1], want.y) &&
            sameBits(call.args[2], want.z)) &&
          ++mismatches <= 3) {
        ADD_FAILURE() << "strip " << strip << " vertex " << k << ": drew "
                      << gl_recorder::describe(c) << ", per vertex " << describe(want);
      }
    }
    EXPECT_EQ(gl_recorder::call(c).function, GlFunction::End) << gl_recorder::describe(c);
    ++c;
  }
  EXPECT_EQ(mismatches, 0);
  return c;
}

struct NamedCollection {
  const char* name;
  AffineCollection (*make)();
};

const NamedCollection kCollections[] = {
    {"empty", emptyCollection},
    {"example", exampleCollection},
    {"mixed90", mixed90Collection},
};

const float kGlobalSteps[] = {0.0f, 1.0f, -3.0f, 7.5f};

// 1 is the start, 0 collapses every spur, 6 puts q at zero before the
// transforms, -1 mirrors 1, and 37 lies beyond a full turn.
const int kMeridianIndices[] = {1, 0, 6, -1, 37};

struct Projection {
  const char* name;
  Point4 vector;
};

Projection projection(const char* name, float x, float y, float z, float q) {
  Projection p{name, {}};
  p.vector.set(x, y, z, q);
  return p;
}

// The start vector, one with every component busy, and one with a negative q.
const Projection kProjections[] = {
    projection("start", 2.0f, 0.0f, 0.0f, 1.0f),
    projection("oblique", 0.3f, -1.7f, 2.5f, 0.7f),
    projection("behind", -1.0f, 0.5f, 0.25f, -3.1f),
};

struct Case {
  int collection;
  float globalStep;
  int meridianIndex;
  int projection;
};

// The test's name says it all; this keeps CTest's listing from showing the
// raw bytes of the case.
void PrintTo(const Case& c, std::ostream* out) {
  *out << "collection " << c.collection << ", step " << c.globalStep << ", meridian "
       << c.meridianIndex << ", projection " << c.projection;
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (int c = 0; c < 3; ++c) {
    for (float step : kGlobalSteps) {
      for (int index : kMeridianIndices) {
        for (int p = 0; p < 3; ++p) {
          cases.push_back({c, step, index, p});
        }
      }
    }
  }
  return cases;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  char stepText[16];
  std::snprintf(stepText, sizeof stepText, "%g", c.globalStep);
  std::string step = stepText;
  for (char& ch : step) {
    if (ch == '-') ch = 'm';
    if (ch == '.') ch = 'p';
  }
  std::string index = c.meridianIndex < 0 ? "m" + std::to_string(-c.meridianIndex)
                                          : std::to_string(c.meridianIndex);
  return std::string(kCollections[c.collection].name) + "_step" + step + "_meridian" + index + "_" +
         kProjections[c.projection].name;
}

class MeridianBitIdentity : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    collection_ = kCollections[c.collection].make();
    projection_ = kProjections[c.projection].vector;
    expected_ = reference(c.meridianIndex, collection_, c.globalStep, projection_);
  }

  AffineCollection collection_;
  Point4 projection_;
  std::vector<Point3> expected_;
};

TEST_P(MeridianBitIdentity, GeometryMatchesPerVertexPath) {
  const Case& c = GetParam();
  static MeridianGeometry geometry;
  static MeridianStrip strip;
  geometry.prepare(c.meridianIndex, kAngleStep, composeCollection(collection_, c.globalStep),
                   projection_);
  ASSERT_EQ(geometry.stripCount(), kStrips);
  int mismatches = 0;
  for (int i = 0; i < kStrips; ++i) {
    geometry.computeStrip(i, strip);
    ASSERT_EQ(strip.vertexCount, kStripVertices);
    for (int k = 0; k < kStripVertices; ++k) {
      const Point3& want = expected_[i * kStripVertices + k];
      if (!sameBits(strip.vertices[k], want) && ++mismatches <= 3) {
        ADD_FAILURE() << "strip " << i << " vertex " << k << ": " << describe(strip.vertices[k])
                      << " against " << describe(want);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_P(MeridianBitIdentity, DrawnVerticesMatchPerVertexPath) {
  const Case& c = GetParam();
  gl_recorder::clear();
  FrameScene scene;
  addMeridian(scene, c.meridianIndex, kAngleStep, composeCollection(collection_, c.globalStep),
              projection_);
  emitSceneSteps(scene, 0, scene.steps.size());
  ASSERT_EQ(gl_recorder::size(), 2u + kStrips * (kStripVertices + 2u) + 1u);
  EXPECT_EQ(gl_recorder::call(0).function, GlFunction::LineWidth);
  EXPECT_EQ(gl_recorder::call(1).function, GlFunction::Color3f);
  const std::size_t end = expectStripsMatch(2, expected_);
  EXPECT_EQ(gl_recorder::call(end).function, GlFunction::Color3f);
}

INSTANTIATE_TEST_SUITE_P(Frames, MeridianBitIdentity, testing::ValuesIn(allCases()), caseName);

// The whole frame, wired to the globals: the meridian is the last thing it
// draws, after the guides and the overlay, and must come out of the
// program's own collection and step exactly as the per-vertex path gives
// it. The frame keeps its composite between frames, so every change of the
// step or the collection must show in the very next frame.
struct FrameChange {
  const char* what;
  void (*apply)();
};

const FrameChange kFrameChanges[] = {
    {"first frame", [] {}},
    {"nothing changed", [] {}},
    {"step up by one", [] { viewState.globalStep = viewState.globalStep + 1.0f; }},
    {"step to +0", [] { viewState.globalStep = 0.0f; }},
    {"step to -0", [] { viewState.globalStep = -0.0f; }},
    {"step -3", [] { viewState.globalStep = -3.0f; }},
    {"one parameter of one record",
     [] {
       affineCollection.records[40].params[0] = affineCollection.records[40].params[0] * 2.0f;
     }},
    {"a slot's type", [] { affineCollection.records[41].type = 0; }},
    {"a shorter count", [] { affineCollection.count = 45; }},
    {"another meridian and projection",
     [] {
       viewState.meridianIndex = 37;
       viewState.projectionVector = kProjections[2].vector;
     }},
    {"the example collection", [] { affineCollection = exampleCollection(); }},
    {"back to the long collection at 7.5",
     [] {
       affineCollection = mixed90Collection();
       viewState.globalStep = 7.5f;
     }},
};

TEST(FrameMeridianBitIdentity, EveryFrameDrawsThePerVertexMeridian) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  setConsoleStream(console);
  camera.initialize();
  affineCollection = mixed90Collection();
  viewState.globalStep = 7.5f;
  viewState.meridianIndex = -1;
  viewState.showMeridians = 1;
  viewState.projectionVector = kProjections[1].vector;

  for (const FrameChange& change : kFrameChanges) {
    SCOPED_TRACE(change.what);
    change.apply();
    const std::vector<Point3> expected =
        reference(viewState.meridianIndex, affineCollection, viewState.globalStep,
                  viewState.projectionVector);
    gl_recorder::clear();
    drawFrame();
    // After the meridian: green, glFlush, the swap.
    const std::size_t meridianCalls = kStrips * (kStripVertices + 2u);
    ASSERT_GT(gl_recorder::size(), meridianCalls + 3u);
    const std::size_t first = gl_recorder::size() - 3u - meridianCalls;
    EXPECT_EQ(expectStripsMatch(first, expected), gl_recorder::size() - 3u);
    EXPECT_EQ(gl_recorder::call(gl_recorder::size() - 1).function, GlFunction::SwapBuffers);
  }
  setConsoleStream(nullptr);
  std::fclose(console);
}

}  // namespace
