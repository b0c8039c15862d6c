// quadrivue-render: the viewer's start-up, input callbacks and frame, run in
// a private X server, with each wanted frame read back from the back buffer
// before the swap and written as PNG or into a video, and the last frame
// drawn once more for each vector picture. The viewer's window is the same
// double-buffered GLUT window, so the pictures are its pixels; at --scale N
// the frames are drawn N times as large into a framebuffer object instead.
#include <GL/freeglut.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/current_scene.h"
#include "app/frame.h"
#include "app/shared_facts.h"
#include "app/startup.h"
#include "app/viewer_globals.h"
#include "headless/address_space.h"
#include "headless/collection_check.h"
#include "headless/current_view.h"
#include "headless/distinct_outputs.h"
#include "headless/drawing_scale.h"
#include "headless/frame_readback.h"
#include "headless/held_report.h"
#include "headless/lesson_slides.h"
#include "headless/offscreen_frame.h"
#include "headless/output_plugins.h"
#include "headless/private_display.h"
#include "headless/progress_line.h"
#include "headless/render_arguments.h"
#include "headless/render_outputs.h"
#include "headless/render_script.h"
#include "headless/render_version.h"
#include "headless/steady_clock.h"
#include "outputs/label_drawing.h"
#include "outputs/output_file.h"
#include "outputs/video_file.h"
#include "posix/exit_cleanup.h"
#include "posix/standard_streams.h"

namespace {

constexpr const char* kProgram = "quadrivue-render";
constexpr int kBadArguments = 2;
constexpr int kFailure = 1;

// One run, from its options to its private X server.
struct Renderer {
  Renderer(const RenderOptions& options, const AddressSpace& space)
      : options(options), space(space), outputs(options) {}

  const RenderOptions& options;
  const AddressSpace& space;
  RenderOutputs outputs;
  FrameReadback readback{static_cast<int>(viewState.windowWidth) * options.scale,
                         static_cast<int>(viewState.windowHeight) * options.scale};
  OffscreenFrame offscreen;
  PrivateDisplay display;
  std::unique_ptr<ProgressLine> progress;
  // The frames' report while their files are written behind the drawing.
  std::unique_ptr<HeldReport> heldReport;
  std::string error;
  // What an event changed nothing of, said once the frames are done.
  std::vector<std::string> notes;
  // How many of them there were by each frame, for a run that fails at one.
  std::vector<std::size_t> notesByFrame;
};

int report(const std::string& message, int status) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
}

const AddressSpace* spaceForToolkit = nullptr;

// freeglut's fatal errors (no GLX: Mesa's driver could not be loaded), which
// would otherwise end the run with freeglut's own line.
void onToolkitError(const char* format, va_list arguments) {
  char reason[512];
  std::vsnprintf(reason, sizeof reason, format, arguments);
  report(std::string("cannot open the OpenGL window: ") + reason + limitNote(*spaceForToolkit),
         kFailure);
  std::exit(kFailure);
}

// What was written to standard output is a documented output: when it was
// lost (standard output on a full disk, say) the run has failed, whatever
// else went well. `what` names it.
int withStandardOutputChecked(const char* what, int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return report(std::string("cannot write ") + what + " to standard output", kFailure);
  }
  return status;
}

// The viewer's first frame is the one its main loop draws when the window
// is first shown; the toolkit's events are handled until that has happened.
bool waitForFirstFrame(const FrameReadback& readback, double timeoutSeconds) {
  const double deadline = steadySeconds() + timeoutSeconds;
  while (readback.framesDrawn() == 0) {
    if (steadySeconds() > deadline) return false;
    glutMainLoopEvent();
    if (readback.framesDrawn() == 0) {
      const timespec pause{0, 2000000};
      nanosleep(&pause, nullptr);
    }
  }
  return true;
}

// Frame `number` (0 the start) has been drawn.
bool deliverFrame(Renderer& renderer, int number) {
  renderer.notesByFrame.push_back(renderer.notes.size());
  std::function<void()> atItsTurn;
  if (renderer.heldReport) {
    atItsTurn = [text = renderer.heldReport->take()] { writeReport(text); };
  }
  if (!renderer.outputs.deliver(number, renderer.readback.lastFrame(), renderer.error,
                                std::move(atItsTurn))) {
    return false;
  }
  renderer.progress->frameDone(number + 1);
  renderer.readback.setWanted(renderer.outputs.wantsPixels(number + 1));
  return true;
}

// The window's reshape as the toolkit's own does it, but through the
// drawing scale's viewport.
void reshapeScaled(int width, int height) { glViewport(0, 0, width, height); }

// At a scale above 1 the frames are drawn into a framebuffer of their own,
// and the window's viewport and line width are set again to take the scale.
bool drawScaled(Renderer& renderer) {
  if (renderer.options.scale == 1) return true;
  const std::string size = std::to_string(renderer.readback.width()) + " x " +
                           std::to_string(renderer.readback.height()) + " pixels";
  reportFaultsWhile(renderer.space, "making a framebuffer of " + size);
  if (!renderer.offscreen.bind(renderer.readback.width(), renderer.readback.height(),
                               renderer.error)) {
    return false;
  }
  reportFaultsWhile(renderer.space, "drawing frames of " + size);
  renderer.readback.readFrom(renderer.offscreen.readBuffer());
  setDrawingScale(renderer.options.scale);
  glutReshapeFunc(reshapeScaled);
  return true;
}

// Vector pictures are drawn in the window, at its own size.
void drawInWindow(Renderer& renderer) {
  renderer.offscreen.release();
  renderer.readback.readFrom(renderer.offscreen.readBuffer());
  setDrawingScale(1);
}

// The start, the script and the outputs' end; false with renderer.error.
bool playFrames(Renderer& renderer) {
  if (renderer.options.lineWidth != 1.0f) setLineScale(renderer.options.lineWidth);
  if (!drawScaled(renderer)) return false;
  if (!waitForFirstFrame(renderer.readback, 20.0)) {
    renderer.error = "the window was never drawn";
    return false;
  }
  const AfterFrame afterFrame = [&renderer](int frame) { return deliverFrame(renderer, frame); };
  if (!deliverFrame(renderer, 0) ||
      !playRenderScript(renderer.options, afterFrame, &renderer.notes)) {
    return false;
  }
  if (!renderer.outputs.finishFrames(renderer.error)) return false;
  renderer.heldReport.reset();
  renderer.readback.setWanted(false);
  drawInWindow(renderer);
  return renderer.outputs.finish(renderer.readback.lastFrame(), renderer.error);
}

int render(Renderer& renderer) {
  setenv("DISPLAY", renderer.display.name().c_str(), 1);
  renderer.display.cookie().sendOnOwnConnections();
  // Mesa's llvmpipe gives the same pixels on every run.
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);

  setBeforeSwapHook([&renderer] {
    // The names go into the pixels read back, and only into those.
    if (renderer.options.labels && renderer.readback.wanted()) {
      drawAxisLabels(axisLabels(currentFrameScene()), currentViewProjection());
    }
    if (renderer.readback.wanted()) renderer.outputs.waitForFramePixels();
    renderer.readback.onBeforeSwap();
  });
  renderer.readback.setWanted(renderer.outputs.wantsPixels(0));

  // The toolkit sees no option of ours.
  char programName[] = "quadrivue-render";
  char* glutArgv[] = {programName, nullptr};
  int glutArgc = 1;
  const std::string collection = renderer.options.collectionPath.value_or(kCollectionFileName);
  if (renderer.space.limit != 0) {
    spaceForToolkit = &renderer.space;
    glutInitErrorFunc(onToolkitError);
  }
  reportFaultsWhile(renderer.space, "making the OpenGL context");
  startViewer(&glutArgc, glutArgv, collection.c_str());
  const int window = glutGetWindow();
  reportFaultsWhile(renderer.space, "drawing the frames");

  renderer.progress =
      std::make_unique<ProgressLine>(stderr, progressLineWanted(STDERR_FILENO, STDOUT_FILENO),
                                     renderer.outputs.frameCount(), steadySeconds);
  if (renderer.outputs.writesBehind()) renderer.heldReport = std::make_unique<HeldReport>();
  int status = kFailure;
  try {
    status = playFrames(renderer) ? 0 : kFailure;
  } catch (const std::bad_alloc&) {
    // The toolkit and the X connection cannot be let go of in order without
    // memory either: the line, the cleanup and status 1 as after a fault.
    reportFaultsAs((std::string(kProgram) + ": out of memory" + limitNote(renderer.space)).c_str());
    std::abort();
  }
  renderer.heldReport.reset();
  // The notes of frames drawn after the one that failed were never reported.
  const int failed = renderer.outputs.failedFrame();
  if (failed >= 0 && static_cast<std::size_t>(failed) < renderer.notesByFrame.size()) {
    renderer.notes.resize(renderer.notesByFrame[static_cast<std::size_t>(failed)]);
  }
  renderer.progress->end();
  for (const std::string& note : renderer.notes) report(note, status);
  // A drawing or an encoder that fails under a limit has most likely met it.
  if (status != 0) report(renderer.error + limitNote(renderer.space), status);

  // The toolkit lets go of the server before the server is ended.
  reportFaultsAs(nullptr);
  setBeforeSwapHook(nullptr);
  renderer.offscreen.release();
  glutDestroyWindow(window);
  glutExit();
  renderer.display.stop();
  return status;
}

}  // namespace

int run(int argc, char** argv, AddressSpace& space) {
  // glibc would give each thread that allocates (Mesa's and the encoder's)
  // an arena of 64 MB of address space: gigabytes at --scale 4.
  mallopt(M_ARENA_MAX, 2);
  openClosedStandardStreams();
  RenderOptions options;
  std::string error;
  switch (parseRenderArguments(argc, argv, options, error)) {
    case ParseOutcome::kHelp:
      std::fputs(renderUsage().c_str(), stdout);
      return withStandardOutputChecked("the help text", 0);
    case ParseOutcome::kVersion:
      std::printf("%s\n", renderVersion().c_str());
      return withStandardOutputChecked("the version", 0);
    case ParseOutcome::kError:
      return report(error, kBadArguments);
    case ParseOutcome::kRender:
      break;
  }
  const int width = static_cast<int>(viewState.windowWidth) * options.scale;
  const int height = static_cast<int>(viewState.windowHeight) * options.scale;
  space = addressSpaceFor(addressSpaceLimit(), width, height, options);
  if (options.lessonPath) return renderLesson(options, space);
  if (!outputsAreDistinct(options, error)) return report(error, kBadArguments);
  if (options.video && !videoEncoderAvailable(options.video->container, options.video->path, error))
    return report(error, kBadArguments);
  if (!fitsAddressSpace(space, width, height, error)) return report(error, kFailure);
  fitRasterThreads(space);
  if (!loadOutputPlugins(options, error)) return report(error, kBadArguments);
  // From here on a signal leaves no temporary file, even of the output check.
  installExitCleanup();
  Renderer renderer(options, space);
  // The private X server takes the longest to start, so the checks run while
  // it starts; a refused run ends it again.
  renderer.display.launch();
  // Everything that can be found wrong is found before anything is drawn,
  // so a failed run writes no console report and no file.
  if (options.collectionPath && !checkCollection(*options.collectionPath, error)) {
    return report(error, kFailure);
  }
  keepFromOutputs(options.collectionPath.value_or(kCollectionFileName), "the collection file");
  reportFaultsWhile(space, "setting up the outputs");
  if (!renderer.outputs.prepare(renderer.readback.width(), renderer.readback.height(), error)) {
    return report(error + limitNote(space), kFailure);
  }
  if (!renderer.display.waitUntilReady(error)) return report(error, kFailure);
  return withStandardOutputChecked("the console report", render(renderer));
}

int main(int argc, char** argv) {
  AddressSpace space;
  try {
    return run(argc, argv, space);
  } catch (const std::bad_alloc&) {
    // Everything made so far is undone on the way here: the server ended,
    // the temporary files removed.
    return report("out of memory" + limitNote(space), kFailure);
  }
}
