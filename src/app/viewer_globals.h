// The program's three globals, each defined once (viewer_globals.cpp) and
// living for the whole run. Lower layers never see them: the frame, the
// callbacks and start-up hand them down as arguments.
#pragma once

#include "affine/affine_collection.h"
#include "app/view_state.h"
#include "view/orbit_camera.h"

extern ViewState viewState;
extern OrbitCamera camera;
extern AffineCollection affineCollection;
