// The tessellation against the toolkit itself: freeglut's glutSolidCone and
// glutSolidSphere, in-process in a private Xvfb, hand their vertex array
// and strips to GL; this test stands in for those few GL calls and holds
// what they are given against coneTessellation and sphereTessellation, the
// vertices to the bit and the strips index for index.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/solid_tessellation.h"
#include "x_session.h"

namespace {

struct Drawn {
  const GLfloat* pointer = nullptr;
  std::vector<std::vector<GLushort>> strips;
  std::vector<GLenum> modes;
  // The vertex array as it was at the last draw: freeglut frees it after.
  std::vector<GLfloat> vertices;
};

Drawn drawn;

}  // namespace

// freeglut's calls reach these rather than the GL library's.
extern "C" {
void glVertexPointer(GLint /*size*/, GLenum /*type*/, GLsizei /*stride*/, const void* pointer) {
  drawn.pointer = static_cast<const GLfloat*>(pointer);
}
void glNormalPointer(GLenum /*type*/, GLsizei /*stride*/, const void* /*pointer*/) {}
void glEnableClientState(GLenum /*array*/) {}
void glDisableClientState(GLenum /*array*/) {}
void glDrawElements(GLenum mode, GLsizei count, GLenum /*type*/, const void* indices) {
  const auto* first = static_cast<const GLushort*>(indices);
  drawn.modes.push_back(mode);
  drawn.strips.emplace_back(first, first + count);
  int highest = 0;
  for (const auto& strip : drawn.strips) {
    for (GLushort i : strip) highest = std::max(highest, static_cast<int>(i));
  }
  drawn.vertices.assign(drawn.pointer, drawn.pointer + 3 * (highest + 1));
}
}

namespace {

class FreeglutTessellation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new XSession;
    ASSERT_TRUE(session_->startServer()) << session_->lastError();
    const std::string display = ":" + std::to_string(session_->displayNumber());
    setenv("DISPLAY", display.c_str(), 1);
    int argc = 1;
    char name[] = "freeglut_tessellation_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
  }

  // The toolkit lets go of the display before the server goes.
  static void TearDownTestSuite() {
    glutExit();
    delete session_;
    session_ = nullptr;
  }

  void SetUp() override { drawn = Drawn{}; }

  static void expectSame(const SolidTessellation& ours) {
    ASSERT_EQ(static_cast<int>(drawn.strips.size()), ours.stripCount());
    std::vector<int> indices;
    for (std::size_t s = 0; s < drawn.strips.size(); ++s) {
      EXPECT_EQ(drawn.modes[s], static_cast<GLenum>(GL_TRIANGLE_STRIP));
      indices.insert(indices.end(), drawn.strips[s].begin(), drawn.strips[s].end());
    }
    EXPECT_EQ(indices, ours.strips);
    ASSERT_EQ(drawn.vertices.size(), 3 * ours.vertices.size());
    for (std::size_t v = 0; v < ours.vertices.size(); ++v) {
      const float theirs[3] = {drawn.vertices[3 * v], drawn.vertices[3 * v + 1],
                               drawn.vertices[3 * v + 2]};
      const float mine[3] = {ours.vertices[v].x, ours.vertices[v].y, ours.vertices[v].z};
      EXPECT_EQ(std::memcmp(theirs, mine, sizeof mine), 0)
          << "vertex " << v << ": freeglut (" << theirs[0] << ", " << theirs[1] << ", " << theirs[2]
          << "), ours (" << mine[0] << ", " << mine[1] << ", " << mine[2] << ")";
    }
  }

 private:
  static XSession* session_;
};

XSession* FreeglutTessellation::session_ = nullptr;

struct ConeSize {
  double base;
  double height;
  int slices;
  int stacks;
};

// The axes' cones, then sizes and counts of every kind: one stack, few
// slices, many of both, and none, where neither draws anything.
TEST_F(FreeglutTessellation, ConesAreFreegluts) {
  const ConeSize cones[] = {{0.1, 0.5, 12, 9}, {0.1, 0.6, 12, 9},  {0.25, 1.5, 7, 3},
                            {1.0, 2.0, 3, 1},  {0.3, 0.7, 40, 17}, {2.5, 0.1, 5, 64},
                            {1.0, 1.0, 4, 0}};
  for (const ConeSize& c : cones) {
    SCOPED_TRACE(testing::Message()
                 << c.base << " " << c.height << " " << c.slices << " " << c.stacks);
    drawn = Drawn{};
    glutSolidCone(c.base, c.height, c.slices, c.stacks);
    expectSame(coneTessellation(static_cast<float>(c.base), static_cast<float>(c.height), c.slices,
                                c.stacks));
  }
}

struct SphereSize {
  double radius;
  int slices;
  int stacks;
};

// The overlay's ball, then the fewest stacks, sizes of every kind, and
// one stack, which neither draws.
TEST_F(FreeglutTessellation, SpheresAreFreegluts) {
  const SphereSize spheres[] = {
      {0.1, 10, 10}, {0.25, 6, 4}, {1.0, 3, 2}, {0.7, 33, 21}, {1.0, 4, 1}};
  for (const SphereSize& s : spheres) {
    SCOPED_TRACE(testing::Message() << s.radius << " " << s.slices << " " << s.stacks);
    drawn = Drawn{};
    glutSolidSphere(s.radius, s.slices, s.stacks);
    expectSame(sphereTessellation(static_cast<float>(s.radius), s.slices, s.stacks));
  }
}

}  // namespace
