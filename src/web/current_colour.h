// GL's current colour, as glColor3f and glColor4f last set it (the web
// build keeps it itself, with glBegin ... glEnd).
#pragma once

#include <GL/gl.h>

#include <array>

using Rgba = std::array<GLfloat, 4>;

Rgba currentColour();
