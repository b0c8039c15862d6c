// The camera of the frame just drawn, read back from GL: the model-view
// matrix the frame's gluLookAt left, the projection of start-up and the
// viewport.
#pragma once

#include "outputs/view_projection.h"

ViewProjection currentViewProjection();
