#include "headless/drawing_scale.h"

// The names are the linker's: --wrap binds the drawing's calls to the
// __wrap_ functions and the __real_ ones to the library's.
extern "C" {
void __real_glViewport(GLint x, GLint y, GLsizei width,  // NOLINT(bugprone-reserved-identifier)
                       GLsizei height);
void __real_glLineWidth(GLfloat width);  // NOLINT(bugprone-reserved-identifier)
}

namespace {

int drawingScale = 1;
GLfloat lineScaleNow = 1.0f;

// As the drawing asked for them; GL's own start values until then.
GLfloat lineWidth = 1.0f;
bool viewportSet = false;
GLint viewport[4] = {0, 0, 0, 0};

void applyViewport() {
  __real_glViewport(viewport[0] * drawingScale, viewport[1] * drawingScale,
                    viewport[2] * drawingScale, viewport[3] * drawingScale);
}

}  // namespace

void setDrawingScale(int scale) {
  drawingScale = scale;
  __real_glLineWidth(scaledLineWidth(lineWidth));
  if (viewportSet) applyViewport();
}

void setLineScale(GLfloat scale) {
  lineScaleNow = scale;
  __real_glLineWidth(scaledLineWidth(lineWidth));
}

GLfloat lineScale() { return lineScaleNow; }

GLfloat scaledLineWidth(GLfloat width) {
  lineWidth = width;
  // Without a line scale, exactly the product of before.
  const GLfloat scaled = width * static_cast<GLfloat>(drawingScale);
  return lineScaleNow == 1.0f ? scaled : scaled * lineScaleNow;
}

extern "C" void __wrap_glViewport(  // NOLINT(bugprone-reserved-identifier)
    GLint x, GLint y, GLsizei width, GLsizei height) {
  viewport[0] = x;
  viewport[1] = y;
  viewport[2] = width;
  viewport[3] = height;
  viewportSet = true;
  applyViewport();
}
