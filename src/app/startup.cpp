/*
 * Opens the GLUT window, sets the fixed GL state and fills the shared globals from a collection.
 * The window comes first, since the GL calls need the context it creates. A caller uses either
 * startViewer, which also reads a collection, or startViewerWindow followed by initSceneFromStream
 * for each view.
 */
#include "app/startup.h"

#include <GL/glut.h>

#include <cstdio>

#include "affine/affine_reader.h"
#include "app/console.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/view_start.h"
#include "app/viewer_globals.h"

namespace {

constexpr int kWindowX = 100;
constexpr int kWindowY = 150;

// The float size truncates toward zero wherever an int is needed.
int windowWidthPixels() { return static_cast<int>(viewState.windowWidth); }
int windowHeightPixels() { return static_cast<int>(viewState.windowHeight); }

void openWindow() {
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(windowWidthPixels(), windowHeightPixels());
  glutInitWindowPosition(kWindowX, kWindowY);
  glutCreateWindow(kWindowTitle);
}

void setPerspective() {
  glMatrixMode(GL_PROJECTION);
  // gluPerspective multiplies onto the current matrix; without this identity, initSceneFromStream
  // after startViewerWindow would compound two projections.
  glLoadIdentity();
  // The quotient of the two floats, 4/3 rounded to float, then widened.
  const float aspect = viewState.windowWidth / viewState.windowHeight;
  gluPerspective(kFieldOfViewDegrees, aspect, kNearPlane, kFarPlane);
}

void registerInput() {
  glutMouseFunc(onMouseButton);
  glutMotionFunc(onMouseMotion);
  glutKeyboardFunc(onKey);
}

}  // namespace

void initScene() { initScene(kCollectionFileName); }

void initScene(const char* collectionFileName) {
  // The reader is handed the projection vector, so the defaults must be in place before it runs.
  resetViewState();
  setPerspective();
  readAffineCollection(collectionFileName, affineCollection, viewState.projectionVector,
                       consoleStream(), stderr);
  noteConsoleWritten();
}

void initSceneFromStream(std::FILE* stream, const char* fileName) {
  resetViewState();
  setPerspective();
  readAffineCollectionFromStream(stream, fileName, affineCollection, viewState.projectionVector,
                                 consoleStream(), stderr);
  noteConsoleWritten();
}

void startViewer(int* argc, char** argv) { startViewer(argc, argv, kCollectionFileName); }

void startViewer(int* argc, char** argv, const char* collectionFileName) {
  glutInit(argc, argv);
  openWindow();
  glutDisplayFunc(drawFrame);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  glEnable(GL_DEPTH_TEST);
  initScene(collectionFileName);
  registerInput();
  glViewport(0, 0, windowWidthPixels(), windowHeightPixels());
}

// Does not reset the view state, so the projection vector keeps its old value until
// initSceneFromStream runs.
void startViewerWindow(int* argc, char** argv) {
  glutInit(argc, argv);
  openWindow();
  glutDisplayFunc(drawFrame);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  glEnable(GL_DEPTH_TEST);
  setPerspective();
  registerInput();
  glViewport(0, 0, windowWidthPixels(), windowHeightPixels());
}

void runViewer(int* argc, char** argv, void (*beforeMainLoop)()) {
  startViewer(argc, argv);
  // The hook finds the window created and current, and runs before the main loop handles its first
  // event.
  if (beforeMainLoop != nullptr) beforeMainLoop();
  glutMainLoop();
}
