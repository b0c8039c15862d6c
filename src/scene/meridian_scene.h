// The hyper-meridian as scene steps: one line strip per first angle, every
// vertex pushed through the composed affine collection and projected along
// the projection vector.
#pragma once

#include "geom/matrix5.h"
#include "geom/point4.h"
#include "scene/frame_scene.h"
#include "scene/meridian_geometry.h"

// Line width 1, black, the strips of addMeridianStrips, then green (the
// colour left current for the next frame).
void addMeridian(FrameScene& scene, int meridianIndex, int angleStep, const Matrix5& composite,
                 Point4 projectionVector);

// 360 / angleStep strips of 3 (360 / angleStep + 1) vertices each, A B A per
// sample. A vertex whose projection is not finite is left out: its strip
// ends before it and resumes after it, and no empty block is begun.
void addMeridianStrips(FrameScene& scene, int meridianIndex, int angleStep,
                       const Matrix5& composite, Point4 projectionVector);

// One strip as GL_LINE_STRIP blocks, by the rule above.
void addMeridianStrip(FrameScene& scene, const MeridianStrip& strip);
