// Emscripten ships freeglut's standard header as GL/glut.h but no
// GL/freeglut.h; the core includes the latter, which adds nothing it uses.
#pragma once

#include <GL/glut.h>
