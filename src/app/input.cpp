#include "app/input.h"

#include "app/frame.h"
#include "app/shared_facts.h"
#include "app/viewer_globals.h"

namespace {

// The float nearest to 0.1; each press adds or subtracts it in float.
constexpr float kProjectionStep = 0.1f;

int toggled(int flag) { return 1 - flag; }

void moveCamera(int dx, int dy) {
  switch (viewState.mouseButton) {
    case kLeftButton:
      camera.orbit(static_cast<float>(dx), static_cast<float>(dy));
      break;
    case kMiddleButton:
      camera.pan(dx / kPixelsPerPanStep, -dy / kPixelsPerPanStep, 0);
      break;
    case kRightButton:
      camera.zoom(dy);
      break;
    default:
      break;
  }
}

void raise(float& component) { component = component + kProjectionStep; }
void lower(float& component) { component = component - kProjectionStep; }

// Upper and lower case act alike, and so do the two characters of each
// punctuation pair: fold every key onto one of them.
unsigned char folded(unsigned char key) {
  if (key >= 'A' && key <= 'Z') return static_cast<unsigned char>(key - 'A' + 'a');
  if (key == '>') return '.';
  if (key == '<') return ',';
  return key;
}

// Any key not in the table changes nothing.
void applyKey(unsigned char key) {
  Point4& v = viewState.projectionVector;
  // One line per row of the key table.
  // clang-format off
  switch (folded(key)) {
    case 'q': raise(v.x); break;
    case 'a': lower(v.x); break;
    case 'w': raise(v.y); break;
    case 's': lower(v.y); break;
    case 'e': raise(v.z); break;
    case 'd': lower(v.z); break;
    case 'r': raise(v.q); break;
    case 'f': lower(v.q); break;
    case 'o': viewState.meridianIndex = viewState.meridianIndex + 1; break;
    case 'l': viewState.meridianIndex = viewState.meridianIndex - 1; break;
    case '.': viewState.globalStep = viewState.globalStep + 1.0f; break;
    case ',': viewState.globalStep = viewState.globalStep - 1.0f; break;
    case 'v': viewState.showMeridians = toggled(viewState.showMeridians); break;
    case 'b': viewState.showRays = toggled(viewState.showRays); break;
    case 'c': camera.showAxes = toggled(camera.showAxes); break;
    case 'x': camera.showGrid = toggled(camera.showGrid); break;
    default: break;
  }
  // clang-format on
}

}  // namespace

void onMouseButton(int button, int /*state*/, int x, int y) {
  viewState.lastMouseX = x;
  viewState.lastMouseY = y;
  viewState.mouseButton = button;
}

void onMouseMotion(int x, int y) {
  // The previous position minus the current one: rightward gives a negative
  // dx, upward a positive dy.
  const int dx = viewState.lastMouseX - x;
  const int dy = viewState.lastMouseY - y;
  moveCamera(dx, dy);
  viewState.lastMouseX = x;
  viewState.lastMouseY = y;
  drawFrame();
}

void onKey(unsigned char key, int /*x*/, int /*y*/) {
  applyKey(key);
  drawFrame();
}
