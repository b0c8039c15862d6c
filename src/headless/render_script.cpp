/*
 * Replays scripted events by calling the viewer's input callbacks directly, one frame per key
 * character or drag. All state lives in the viewer's globals: the window size sets where a drag
 * starts, and the camera's eye before and after a drag shows whether a zoom took effect. The
 * caller's callback runs after each frame and can end the script early.
 */
#include "headless/render_script.h"

#include <cstdio>
#include <string>

#include "app/input.h"
#include "app/viewer_globals.h"

namespace {

// GLUT's button states; the viewer records releases just like presses.
constexpr int kButtonDown = 0;
constexpr int kButtonUp = 1;

int buttonOf(RenderEventKind kind) {
  switch (kind) {
    case RenderEventKind::kPan:
      return 1;
    case RenderEventKind::kZoom:
      return 2;
    default:
      return 0;
  }
}

// "--zoom 90 changes nothing: ...", for a zoom the camera refused.
std::string refusedZoom(const RenderEvent& event) {
  // Room enough: %g gives at most six significant digits plus sign, point and exponent.
  char distance[32];
  std::snprintf(distance, sizeof distance, "%g", static_cast<double>(camera.distance()));
  // The event holds the zoom with its sign turned, so a dy of -90 is reported as 90.
  return "--zoom " + std::to_string(-event.dy) +
         " changes nothing: the camera keeps the eye between " +
         std::to_string(static_cast<int>(OrbitCamera::kNearestDistance)) + " and " +
         std::to_string(static_cast<int>(OrbitCamera::kFarthestDistance)) +
         " from the target, and it is " + distance + " away";
}

}  // namespace

DragPath dragPath(const RenderEvent& event) {
  // Whole pixels: a window 801 wide starts its drags at x = 400.
  const int centreX = static_cast<int>(viewState.windowWidth) / 2;
  const int centreY = static_cast<int>(viewState.windowHeight) / 2;
  return {buttonOf(event.kind), centreX, centreY, centreX + event.dx, centreY + event.dy};
}

bool playRenderScript(const RenderOptions& options, const AfterFrame& afterFrame,
                      std::vector<std::string>* notes) {
  int frame = 0;
  for (const RenderEvent& event : options.events) {
    if (event.kind == RenderEventKind::kKeys) {
      for (const char key : event.keys) {
        // The cast keeps a byte above 127 from reaching the callback as a negative number.
        onKey(static_cast<unsigned char>(key), 0, 0);
        if (!afterFrame(++frame)) return false;
      }
      continue;
    }
    const DragPath path = dragPath(event);
    // A copy, taken before the press, to compare with once the drag is over.
    const Point3 eye = camera.eye;
    onMouseButton(path.button, kButtonDown, path.fromX, path.fromY);
    onMouseMotion(path.toX, path.toY);
    onMouseButton(path.button, kButtonUp, path.toX, path.toY);
    const bool unmoved = camera.eye.x == eye.x && camera.eye.y == eye.y && camera.eye.z == eye.z;
    // A zoom of 0 leaves the eye alone without being refused, so it earns no note.
    if (notes != nullptr && event.kind == RenderEventKind::kZoom && event.dy != 0 && unmoved) {
      notes->push_back(refusedZoom(event));
    }
    if (!afterFrame(++frame)) return false;
  }
  return true;
}
