#include "headless/render_script.h"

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

}  // namespace

DragPath dragPath(const RenderEvent& event) {
  const int centreX = static_cast<int>(viewState.windowWidth) / 2;
  const int centreY = static_cast<int>(viewState.windowHeight) / 2;
  return {buttonOf(event.kind), centreX, centreY, centreX + event.dx, centreY + event.dy};
}

bool playRenderScript(const RenderOptions& options, const AfterFrame& afterFrame) {
  int frame = 0;
  for (const RenderEvent& event : options.events) {
    if (event.kind == RenderEventKind::kKeys) {
      for (const char key : event.keys) {
        onKey(static_cast<unsigned char>(key), 0, 0);
        if (!afterFrame(++frame)) return false;
      }
      continue;
    }
    const DragPath path = dragPath(event);
    onMouseButton(path.button, kButtonDown, path.fromX, path.fromY);
    onMouseMotion(path.toX, path.toY);
    onMouseButton(path.button, kButtonUp, path.toX, path.toY);
    if (!afterFrame(++frame)) return false;
  }
  return true;
}
