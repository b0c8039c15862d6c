#include "app/frame.h"

#include <GL/glut.h>

#include <cstddef>
#include <functional>
#include <utility>

#include "app/console.h"
#include "app/current_scene.h"
#include "app/frame_report.h"
#include "render/frame_emitter.h"

namespace {

// Empty until a tool sets it, so drawFrame tests it first: calling an empty std::function throws.
std::function<void()> beforeSwap;

}  // namespace

// The report's lines fall among the calls where the frame draws them: the
// start before any call, the status lines after the overlay, the rest after
// the meridian.
void drawFrame() {
  std::FILE* out = consoleStream();
  writeFrameStart(out);
  const FrameScene& scene = currentFrameScene();
  emitViewingTransform(scene.camera);
  const std::size_t mark = scene.statusLinesStep();
  emitSceneSteps(scene, 0, mark);
  if (scene.hasStatus) writeStatusLines(out, scene.status);
  emitSceneSteps(scene, mark, scene.steps.size());
  writeFrameEnd(out, scene);
  noteConsoleWritten();
  glFlush();
  if (beforeSwap) beforeSwap();
  glutSwapBuffers();
}

void setBeforeSwapHook(std::function<void()> hook) { beforeSwap = std::move(hook); }
