// The hyper-meridian drawing: one line strip per first angle, every vertex
// pushed through the composed affine collection and projected along the
// projection vector.
#pragma once

#include "geom/matrix5.h"
#include "geom/point4.h"
#include "render/meridian_geometry.h"

// Line width 1, black, the strips of drawMeridianStrips, then green (the
// colour left current for the next frame).
void drawMeridian(int meridianIndex, int angleStep, const Matrix5& composite,
                  Point4 projectionVector);

// 360 / angleStep strips of 3 (360 / angleStep + 1) vertices each, A B A per
// sample. A vertex whose projection is not finite is not sent: its strip
// ends before it and resumes after it.
void drawMeridianStrips(int meridianIndex, int angleStep, const Matrix5& composite,
                        Point4 projectionVector);

// Sends the strip's vertices as GL_LINE_STRIPs in order, leaving out every
// vertex that is not finite: the strip ends before such a vertex and a new
// one begins after it, and no empty strip is ever begun.
void emitMeridianStrip(const MeridianStrip& strip);
