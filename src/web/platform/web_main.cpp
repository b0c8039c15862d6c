// The viewer in the browser: the desktop start-up and main loop on
// emscripten's GLUT, with input delivered by the page (page/input.js) to the
// viewer's own callbacks.
#include <GL/glut.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "affine/affine_reader.h"
#include "app/current_scene.h"
#include "app/input.h"
#include "app/shared_facts.h"
#include "app/startup.h"
#include "web/platform/collection_report_json.h"

namespace {

// Emscripten's GLUT hands a shifted key over unshifted ('>' as '.') and a
// motion event the pointer's previous position, turns touches into its own
// mouse events, and listens on the whole window. The page takes the keys, the
// mouse and touch from the canvas instead, so GLUT delivers none, and its
// listeners go, or an instance left behind by a restart would stay reachable
// for ever.
EM_JS(void, removeToolkitListeners, (), {
  // Plain ES5: the toolchain's JavaScript optimiser reads no later syntax.
  var listeners = [
    [ "keydown", GLUT.onKeydown ], [ "keyup", GLUT.onKeyup ], [ "mousemove", GLUT.onMousemove ],
    [ "mousedown", GLUT.onMouseButtonDown ], [ "mouseup", GLUT.onMouseButtonUp ],
    [ "mousewheel", GLUT.onMouseWheel ], [ "DOMMouseScroll", GLUT.onMouseWheel ],
    [ "touchstart", GLUT.touchHandler ], [ "touchmove", GLUT.touchHandler ],
    [ "touchend", GLUT.touchHandler ]
  ];
  for (var i = 0; i < listeners.length; ++i) {
    window.removeEventListener(listeners[i][0], listeners[i][1], true);
  }
});

// The runtime's Browser.init, run when glutCreateWindow makes the GL context,
// sets up pointer lock and the file preloader's plugins, which the viewer
// uses neither of, and adds four pointer-lock listeners to the document whose
// closure holds the instance: left there, every restart would keep its
// instance alive. Marked as done, it adds nothing.
EM_JS(void, skipBrowserSetUp, (), { Browser.initted = true; });

// The drawing buffer the page's layout asks for (its CSS size times the
// pixel density), in place of the window size the start-up asks for; the
// main loop's first reshape then covers the whole of it. It is taken when
// the start-up sets the window size (glutInitWindowSize), not after it: a
// WebGL canvas makes a new buffer at each change of its size, and the page
// has already given it this one.
EM_JS(void, takeThePagesCanvasSize, (), {
  var size = Module["quadrivueCanvasSize"] ? Module["quadrivueCanvasSize"]() : null;
  if (!size) return;
  var setCanvasSize = Browser.setCanvasSize;
  Browser.setCanvasSize = function(width, height, noUpdates) {
    Browser.setCanvasSize = setCanvasSize;
    setCanvasSize(size[0], size[1], noUpdates);
  };
});

void leaveInputToThePage() {
  glutKeyboardFunc(nullptr);
  glutMouseFunc(nullptr);
  glutMotionFunc(nullptr);
  removeToolkitListeners();
}

// What freeglut does on a reshape when the program registers no reshape
// callback, which emscripten's GLUT does not: the viewport covers the whole
// window. The projection stays as the start-up set it.
void wholeWindowViewport(int width, int height) { glViewport(0, 0, width, height); }

}  // namespace

extern "C" {

// One key press: the character, as the toolkit's keyboard callback gets it.
EMSCRIPTEN_KEEPALIVE void quadrivueKey(int key) { onKey(static_cast<unsigned char>(key), 0, 0); }

// A button pressed (state 0) or released (state 1) at window pixel (x, y).
EMSCRIPTEN_KEEPALIVE void quadrivueMouseButton(int button, int state, int x, int y) {
  onMouseButton(button, state, x, y);
}

// The pointer moved to (x, y) with a button held.
EMSCRIPTEN_KEEPALIVE void quadrivueMouseMotion(int x, int y) { onMouseMotion(x, y); }

// The collection file as the viewer's reader understands it, as JSON (see
// collection_report_json.h), read afresh into a collection of its own with
// nothing written: the viewer's own is left alone. The text stays valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* quadrivueCollectionReport() {
  static std::string json;
  static AffineCollection collection;
  Point4 projectionVector;
  projectionVector.set(kDefaultProjectionVector[0], kDefaultProjectionVector[1],
                       kDefaultProjectionVector[2], kDefaultProjectionVector[3]);
  CollectionReport report;
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  readAffineCollection(kCollectionFileName, collection, projectionVector, nowhere, nowhere,
                       &report);
  std::fclose(nowhere);
  json = collectionReportJson(report);
  return json.c_str();
}

// The view now, as JSON for the page's script API: the global step and the
// projection vector that the next frame is drawn with. Each float is written
// with 17 digits, so that the page reads back the very value; one that is
// not finite, which JSON cannot hold, as null. The text stays valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* quadrivueViewState() {
  static std::string json;
  const auto number = [](float value) {
    if (!std::isfinite(value)) return std::string("null");
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return std::string(text);
  };
  const SceneInputs inputs = currentSceneInputs();
  const Point4& v = inputs.projectionVector;
  json = "{\"step\":" + number(inputs.globalStep) + ",\"projectionVector\":[" + number(v.x) + "," +
         number(v.y) + "," + number(v.z) + "," + number(v.q) + "]}";
  return json.c_str();
}

// The page gave the canvas a drawing buffer of width x height: the window
// was resized, and is drawn again, as a resized desktop window is.
EMSCRIPTEN_KEEPALIVE void quadrivueReshape(int width, int height) {
  wholeWindowViewport(width, height);
  glutPostRedisplay();
}

}  // extern "C"

int main(int argc, char** argv) {
  skipBrowserSetUp();
  takeThePagesCanvasSize();
  startViewer(&argc, argv);
  // The page's title stands for the window's, which emscripten's GLUT drops.
  emscripten_set_window_title(kWindowTitle);
  leaveInputToThePage();
  glutReshapeFunc(wholeWindowViewport);
  glutMainLoop();
  return 0;
}
