// gl2ps does not see glLineWidth in OpenGL's feedback, only a width handed
// to gl2psLineWidth. The renderer is linked with --wrap=glLineWidth, so every
// width the viewer's drawing sets reaches both, GL's multiplied by the
// drawing scale; outside a gl2ps page the second call does nothing.
#include <GL/gl.h>
#include <gl2ps.h>

#include "headless/drawing_scale.h"

extern "C" {

// The names are the linker's: --wrap=glLineWidth binds the drawing's calls to
// __wrap_glLineWidth and __real_glLineWidth to the library's function.
void __real_glLineWidth(GLfloat width);  // NOLINT(bugprone-reserved-identifier)

void __wrap_glLineWidth(GLfloat width) {  // NOLINT(bugprone-reserved-identifier)
  __real_glLineWidth(scaledLineWidth(width));
  gl2psLineWidth(width * lineScale());
}

}  // extern "C"
