/*
 * Draws one frame and writes its console report along the way. The camera transform is set first,
 * because the grid, the axes, the overlay and the meridian are all drawn under it. The report is
 * closed and the stream checked before the hook and the swap.
 */
#include "app/frame.h"

#include <GL/glut.h>

#include <functional>
#include <utility>

#include "affine/composite_cache.h"
#include "app/console.h"
#include "app/shared_facts.h"
#include "app/viewer_globals.h"
#include "geom/console_format.h"
#include "render/meridian.h"
#include "render/projection_overlay.h"

namespace {

// Empty until a tool sets it, so drawFrame tests it first: calling an empty std::function throws.
std::function<void()> beforeSwap;

void applyViewingTransform(const OrbitCamera& view) {
  glMatrixMode(GL_MODELVIEW);
  // gluLookAt multiplies the current matrix; without this reset each frame's view would pile up on
  // the one before.
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z,
            view.up.x, view.up.y, view.up.z);
}

void drawScene(std::FILE* out) {
  camera.drawGrid();
  camera.drawAxes();
  if (camera.showAxes == 1) {
    drawProjectionOverlay(kOverlayLength, viewState.projectionVector, viewState.showRays,
                          viewState.globalStep, camera.eye, out);
  }
  if (viewState.showMeridians == 1) {
    // Composed once, and again only when the step or the collection changed.
    static CompositeCache compositeCache;
    drawMeridian(viewState.meridianIndex, viewState.angleStep,
                 compositeCache.composite(affineCollection, viewState.globalStep),
                 viewState.projectionVector);
  }
}

void writeFrameEnd(std::FILE* out) {
  writeText(out, "Gipermeridian #");
  writeInt(out, viewState.meridianIndex);
  writeText(out, " of ");
  writeInt(out, viewState.angleStep);
  endLine(out);
  writeLine(out, "-----------End Draw-----------");
  writeLine(out, kFrameRuleLine);
}

}  // namespace

void drawFrame() {
  std::FILE* out = consoleStream();
  writeLine(out, "           Start Draw           ");
  applyViewingTransform(camera);
  drawScene(out);
  writeFrameEnd(out);
  // Placed after the last line, since the stream's error flag stays set and one check covers the
  // lines before it.
  noteConsoleWritten();
  glFlush();
  if (beforeSwap) beforeSwap();
  glutSwapBuffers();
}

void setBeforeSwapHook(std::function<void()> hook) { beforeSwap = std::move(hook); }
