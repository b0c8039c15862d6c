// ViewState: every mutable viewer setting that more than one part of the
// program reads or writes, with its start value.
//
// Flags are ints holding 0 or 1 (a toggle is 1 - flag). The window size is
// kept as floats and truncated toward zero wherever GL or the toolkit needs
// ints. projectionVector and globalStep start at zero here and get their
// values from initScene; everything else starts by static initialisation.
#pragma once

#include "app/shared_facts.h"
#include "geom/point4.h"

struct ViewState {
  float windowWidth = static_cast<float>(kWindowWidth);
  float windowHeight = static_cast<float>(kWindowHeight);

  // Pointer position of the last mouse event, window pixels, y downward.
  int lastMouseX = -1;
  int lastMouseY = -1;
  // Toolkit button of the last button event: 0 left, 1 middle, 2 right.
  int mouseButton = 0;

  int showMeridians = 1;
  int showRays = 0;

  int meridianIndex = 1;
  int angleStep = 15;  // degrees

  Point4 projectionVector;
  float globalStep = 0.0f;
};
