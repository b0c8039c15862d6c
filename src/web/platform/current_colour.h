// GL's current colour, as glColor3f and glColor4f last set it (the web
// build keeps it itself, with glBegin ... glEnd).
#pragma once

#include "web/platform/coloured_draw.h"

Rgba currentColour();
