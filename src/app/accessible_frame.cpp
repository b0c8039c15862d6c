#include "app/accessible_frame.h"

#include "app/current_scene.h"
#include "app/shared_facts.h"
#include "app/viewer_globals.h"

ScreenLens viewerLens() {
  // The quotient of the two floats, widened, as start-up hands it to GL.
  const float aspect = viewState.windowWidth / viewState.windowHeight;
  return {kFieldOfViewDegrees, aspect, kNearPlane, kFarPlane};
}

FrameFacts currentFrameFacts() { return frameFacts(currentFrameScene(), viewerLens()); }
