/*
 * Restores the projection vector, global step and camera, so views shown in turn start alike in
 * these.
 */
#include "app/view_start.h"

#include "app/shared_facts.h"
#include "app/viewer_globals.h"

void resetViewState() {
  viewState.projectionVector.set(kDefaultProjectionVector[0], kDefaultProjectionVector[1],
                                 kDefaultProjectionVector[2], kDefaultProjectionVector[3]);
  viewState.globalStep = 0.0f;
  camera.initialize();
}
