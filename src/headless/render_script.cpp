/*
 * Plays the events one by one through the viewer's key and drag input, numbering the frames from 1
 * and letting the callback stop the run after each. State passes through globals, and the camera's
 * eye is compared across a drag to notice a zoom without effect.
 */
#include "headless/render_script.h"

#include <cstdio>
#include <string>

#include "app/input.h"
#include "app/scripted_drag.h"
#include "app/shared_facts.h"
#include "app/viewer_globals.h"

namespace {

// Orbit takes the default; keys never get here, as playRenderScript handles them itself.
int buttonOf(RenderEventKind kind) {
  switch (kind) {
    case RenderEventKind::kPan:
      return kMiddleButton;
    case RenderEventKind::kZoom:
      return kRightButton;
    default:
      return kLeftButton;
  }
}

// "--zoom 90 changes nothing: ...", for a zoom the camera refused.
std::string refusedZoom(const RenderEvent& event) {
  char distance[32];
  std::snprintf(distance, sizeof distance, "%g", static_cast<double>(camera.distance()));
  return "--zoom " + std::to_string(-event.dy) +
         " changes nothing: the camera keeps the eye between " +
         std::to_string(static_cast<int>(OrbitCamera::kNearestDistance)) + " and " +
         std::to_string(static_cast<int>(OrbitCamera::kFarthestDistance)) +
         " from the target, and it is " + distance + " away";
}

}  // namespace

bool playRenderScript(const RenderOptions& options, const AfterFrame& afterFrame,
                      std::vector<std::string>* notes) {
  int frame = 0;
  for (const RenderEvent& event : options.events) {
    if (event.kind == RenderEventKind::kKeys) {
      for (const char key : event.keys) {
        // char may be signed, and the cast keeps bytes from 128 up positive.
        onKey(static_cast<unsigned char>(key), 0, 0);
        if (!afterFrame(++frame)) return false;
      }
      continue;
    }
    const Point3 eye = camera.eye;
    playDrag(buttonOf(event.kind), event.dx, event.dy);
    const bool unmoved = camera.eye.x == eye.x && camera.eye.y == eye.y && camera.eye.z == eye.z;
    // A zoom of 0 asks for no movement, so an unmoved eye is then no refusal.
    if (notes != nullptr && event.kind == RenderEventKind::kZoom && event.dy != 0 && unmoved) {
      notes->push_back(refusedZoom(event));
    }
    if (!afterFrame(++frame)) return false;
  }
  return true;
}
