// The view's start values, which need no GL: what start-up gives the view
// state and the camera before the collection file is read.
#pragma once

// The default projection vector, global step 0 and the camera's start; the
// rest of the view state keeps what it holds.
void resetViewState();
