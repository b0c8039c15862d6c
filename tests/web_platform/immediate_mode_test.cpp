// The web build's glBegin ... glEnd and GLUT solids, built for the desktop
// with the one draw they lead to recorded here instead of sent to WebGL.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "web/platform/coloured_draw.h"

namespace {

struct Draw {
  GLenum mode;
  std::vector<ColouredVertex> vertices;
  bool kept;  // drawn from vertices kept by the GPU
};

std::vector<Draw> draws;
int keptBuffers = 0;

}  // namespace

void drawColoured(GLenum mode, const ColouredVertex* vertices, std::size_t count) {
  draws.push_back({mode, std::vector<ColouredVertex>(vertices, vertices + count), false});
}

void drawColoured(GLenum mode, KeptColouredVertices& kept) {
  if (kept.buffer < 0) kept.buffer = keptBuffers++;
  draws.push_back({mode, kept.vertices, true});
}

namespace {

class ImmediateMode : public ::testing::Test {
 protected:
  void SetUp() override {
    draws.clear();
    keptBuffers = 0;
  }
};

TEST_F(ImmediateMode, EachVertexTakesTheColourLastSetInsideTheBlockOrBeforeIt) {
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_LINE_STRIP);
  glVertex3d(0.0, 0.0, 0.0);
  glColor3f(0.0f, 0.5f, 0.0f);
  glVertex3d(1.0, 0.0, 0.0);
  glVertex3d(1.0, 1.0, 0.0);
  glEnd();
  // The colour is GL's state: it outlasts the block.
  glBegin(GL_LINES);
  glVertex3d(0.0, 0.0, 1.0);
  glVertex3d(0.0, 0.0, 2.0);
  glEnd();

  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].mode, static_cast<GLenum>(GL_LINE_STRIP));
  const Rgba red{1.0f, 0.0f, 0.0f, 1.0f};
  const Rgba green{0.0f, 0.5f, 0.0f, 1.0f};
  const std::vector<Rgba> first = {red, green, green};
  ASSERT_EQ(draws[0].vertices.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(draws[0].vertices[i].colour, first[i]) << "vertex " << i;
  }
  EXPECT_EQ(draws[1].mode, static_cast<GLenum>(GL_LINES));
  ASSERT_EQ(draws[1].vertices.size(), 2u);
  EXPECT_EQ(draws[1].vertices[0].colour, green);
  EXPECT_EQ(draws[1].vertices[1].colour, green);
}

TEST_F(ImmediateMode, AVertexIsTheDoubleRoundedToFloat) {
  glBegin(GL_LINES);
  glVertex3d(0.1, -1.0 / 3.0, 1e-40);
  glVertex3d(2.0, 3.0, 4.0);
  glEnd();
  ASSERT_EQ(draws.size(), 1u);
  const ColouredVertex& v = draws[0].vertices[0];
  EXPECT_EQ(v.position[0], 0.1f);
  EXPECT_EQ(v.position[1], static_cast<float>(-1.0 / 3.0));
  EXPECT_EQ(v.position[2], static_cast<float>(1e-40));
}

TEST_F(ImmediateMode, NothingIsDrawnOfAnEmptyBlockOrOfVerticesOutsideOne) {
  glVertex3d(1.0, 2.0, 3.0);
  glBegin(GL_LINES);
  glEnd();
  glEnd();
  glBegin(GL_LINES);
  glVertex3d(4.0, 5.0, 6.0);
  glEnd();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 1u);
  EXPECT_EQ(draws[0].vertices[0].position[0], 4.0f);
}

// The volume that a closed surface of triangles encloses, signed by their
// winding (the divergence theorem over each triangle's cone to the origin).
double signedVolume(const std::vector<ColouredVertex>& triangles) {
  double volume = 0.0;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const GLfloat* a = triangles[i].position;
    const GLfloat* b = triangles[i + 1].position;
    const GLfloat* c = triangles[i + 2].position;
    volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0])) /
              6.0;
  }
  return volume;
}

struct SolidCase {
  const char* name;
  void (*draw)();
  std::size_t vertices;
  // Of the polyhedron the solid's slices and stacks make.
  double volumeLow;
  double volumeHigh;
};

constexpr double kPi = 3.141592653589793;

// A cone of base r = 0.1, height 0.5 and 12 slices is a pyramid over a
// 12-gon of area 3 r^2: its volume is known but for the rounding of its
// vertices to float. The sphere's polyhedron lies inside the ball, and
// holds nearly all of it. The vertices: freeglut's strips, two triangles
// for each slice of each strip, those repeating a vertex included: the
// cone's base and its 9 bands, the sphere's 10 bands.
constexpr double kConeVolume = 3 * 0.1 * 0.1 * 0.5 / 3;
constexpr double kBallVolume = 4.0 / 3.0 * kPi * 0.1 * 0.1 * 0.1;
const SolidCase kSolids[] = {
    {"cone", [] { glutSolidCone(0.1, 0.5, 12, 9); }, 3 * ((1 + 9) * 2 * 12), kConeVolume*(1 - 1e-5),
     kConeVolume*(1 + 1e-5)},
    {"sphere", [] { glutSolidSphere(0.1, 10, 10); }, 3 * (10 * 2 * 10), 0.9 * kBallVolume,
     kBallVolume},
};

TEST_F(ImmediateMode, ASolidIsOneBlockOfTrianglesAllTurnedOneWay) {
  for (const SolidCase& solid : kSolids) {
    SCOPED_TRACE(solid.name);
    draws.clear();
    solid.draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mode, static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(draws[0].vertices.size(), solid.vertices);
    // A triangle turned the wrong way would take its volume off instead of
    // adding it.
    const double volume = std::fabs(signedVolume(draws[0].vertices));
    EXPECT_GE(volume, solid.volumeLow);
    EXPECT_LE(volume, solid.volumeHigh);
  }
}

TEST_F(ImmediateMode, ASolidIsKeptByItsShapeAndColourAndSentOnce) {
  const Rgba red{1.0f, 0.0f, 0.0f, 1.0f};
  const Rgba blue{0.0f, 0.0f, 1.0f, 1.0f};
  glColor3f(1.0f, 0.0f, 0.0f);
  glutSolidSphere(0.25, 6, 4);
  glutSolidSphere(0.25, 6, 4);
  glColor3f(0.0f, 0.0f, 1.0f);
  glutSolidSphere(0.25, 6, 4);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(keptBuffers, 2) << "sent once a colour";
  const Rgba expected[] = {red, red, blue};
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_TRUE(draws[i].kept);
    for (const ColouredVertex& v : draws[i].vertices) ASSERT_EQ(v.colour, expected[i]);
  }
}

TEST_F(ImmediateMode, ASolidDrawnAgainOrAmongManyIsTheSame) {
  // More solids than are kept: the last ones are worked out afresh, in
  // the current colour.
  glColor3f(0.0f, 1.0f, 0.0f);
  glutSolidCone(0.1, 0.5, 12, 9);
  for (int n = 1; n <= 12; ++n) glutSolidCone(0.1, 0.125 * n, 12, 9);
  glutSolidCone(0.1, 0.5, 12, 9);
  glutSolidCone(0.1, 1.5, 12, 9);
  ASSERT_EQ(draws.size(), 15u);
  const auto positions = [](const Draw& draw) {
    std::vector<std::array<GLfloat, 3>> out;
    for (const ColouredVertex& v : draw.vertices) {
      out.push_back({v.position[0], v.position[1], v.position[2]});
    }
    return out;
  };
  EXPECT_EQ(positions(draws[0]), positions(draws[4]));
  EXPECT_EQ(positions(draws[0]), positions(draws[13]));
  EXPECT_EQ(positions(draws[12]), positions(draws[14]));
  EXPECT_NE(positions(draws[0]), positions(draws[1]));
  EXPECT_TRUE(draws[0].kept);
  EXPECT_FALSE(draws[14].kept);
  EXPECT_EQ(draws[14].vertices[0].colour, (Rgba{0.0f, 1.0f, 0.0f, 1.0f}));
}

}  // namespace
