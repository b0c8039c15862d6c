// Vertices with a colour each, drawn with the current matrices in one WebGL
// draw of a program of the page's own.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <vector>

using Rgba = std::array<GLfloat, 4>;

struct ColouredVertex {
  GLfloat position[3];
  Rgba colour;
};

// `mode` is one of GL's own primitives (GL_LINES ... GL_TRIANGLE_FAN).
void drawColoured(GLenum mode, const ColouredVertex* vertices, std::size_t count);

// Vertices drawn again and again as they are: sent to the GPU at their
// first draw, into a buffer of their own, and only drawn after that.
struct KeptColouredVertices {
  std::vector<ColouredVertex> vertices;
  int buffer = -1;  // the page's, once sent
};

void drawColoured(GLenum mode, KeptColouredVertices& kept);
