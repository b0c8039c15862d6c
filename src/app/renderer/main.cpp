// quadrivue-render: the viewer's start-up, input callbacks and frame, run in
// a private X server, with each wanted frame read back from the back buffer
// before the swap and written as PNG. The viewer's window is the same 800 x
// 600 double-buffered GLUT window, so the pictures are its pixels.
#include <GL/freeglut.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/frame.h"
#include "app/renderer/png_file.h"
#include "app/renderer/private_display.h"
#include "app/renderer/render_options.h"
#include "app/renderer/render_script.h"
#include "app/startup.h"
#include "app/viewer_globals.h"

namespace {

constexpr const char* kProgram = "quadrivue-render";
constexpr int kBadArguments = 2;
constexpr int kFailure = 1;

// The viewer's window, 800 x 600; the size is checked against the view state.
constexpr int kMaxPixels = 800 * 600;
unsigned char framePixels[kMaxPixels * 3];
int frameWidth = 0;
int frameHeight = 0;
int framesDrawn = 0;

void readBackFrame() {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, frameWidth, frameHeight, GL_RGB, GL_UNSIGNED_BYTE, framePixels);
  ++framesDrawn;
}

FrameImage lastFrame() {
  FrameImage image;
  image.width = frameWidth;
  image.height = frameHeight;
  image.rgb = framePixels;
  image.bottomUp = true;
  return image;
}

int report(const char* message, int status) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message);
  return status;
}

bool checkCollection(const char* path, char* error, std::size_t size) {
  struct stat status;
  if (stat(path, &status) == 0 && S_ISDIR(status.st_mode)) {
    std::snprintf(error, size, "cannot open collection file %s: it is a directory", path);
    return false;
  }
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    std::snprintf(error, size, "cannot open collection file %s: %s", path, std::strerror(errno));
    return false;
  }
  std::fclose(file);
  return true;
}

struct FrameOutput {
  const RenderOptions* options;
  int frameCount;
  char error[PATH_MAX + 200];
};

bool writeNumberedFrame(int number, void* context) {
  auto* output = static_cast<FrameOutput*>(context);
  const std::string path = numberedFramePath(output->options->outPath, number, output->frameCount);
  return writePngFile(path.c_str(), lastFrame(), output->error, sizeof output->error);
}

bool checkOutput(const RenderOptions& options, int frameCount, char* error, std::size_t size) {
  if (!options.frames) return checkWritable(options.outPath.c_str(), error, size);
  const std::string path = numberedFramePath(options.outPath, frameCount, frameCount);
  return checkWritable(path.c_str(), error, size);
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The viewer's first frame is the one its main loop draws when the window
// is first shown; the toolkit's events are handled until that has happened.
bool waitForFirstFrame(double timeoutSeconds) {
  const double deadline = now() + timeoutSeconds;
  while (framesDrawn == 0) {
    if (now() > deadline) return false;
    glutMainLoopEvent();
    if (framesDrawn == 0) {
      const timespec pause{0, 2000000};
      nanosleep(&pause, nullptr);
    }
  }
  return true;
}

int render(const RenderOptions& options, PrivateDisplay& display) {
  char error[PATH_MAX + 200];
  setenv("DISPLAY", display.name(), 1);
  // Mesa's llvmpipe gives the same pixels on every run.
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);

  frameWidth = static_cast<int>(viewState.windowWidth);
  frameHeight = static_cast<int>(viewState.windowHeight);
  if (frameWidth * frameHeight > kMaxPixels)
    return report("the window is larger than 800 x 600", kFailure);
  setBeforeSwapHook(readBackFrame);

  // The toolkit sees no option of ours.
  char programName[] = "quadrivue-render";
  char* glutArgv[] = {programName, nullptr};
  int glutArgc = 1;
  const char* collection =
      options.collectionPath ? options.collectionPath->c_str() : kCollectionFileName;
  startViewer(&glutArgc, glutArgv, collection);
  const int window = glutGetWindow();

  int status = 0;
  FrameOutput output{&options, options.scriptFrameCount(), ""};
  if (!waitForFirstFrame(20.0)) {
    status = report("the window was never drawn", kFailure);
  } else if (options.frames) {
    if (!writeNumberedFrame(0, &output) ||
        !playRenderScript(
            options, [](int frame, void* context) { return writeNumberedFrame(frame, context); },
            &output)) {
      status = report(output.error, kFailure);
    }
  } else {
    playRenderScript(
        options, [](int, void*) { return true; }, nullptr);
    if (!writePngFile(options.outPath.c_str(), lastFrame(), error, sizeof error)) {
      status = report(error, kFailure);
    }
  }

  // The toolkit lets go of the server before the server is ended.
  setBeforeSwapHook(nullptr);
  glutDestroyWindow(window);
  glutExit();
  display.stop();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  std::string parseError;
  switch (parseRenderArguments(argc, argv, options, parseError)) {
    case ParseOutcome::kHelp:
      std::fputs(renderUsage().c_str(), stdout);
      return 0;
    case ParseOutcome::kVersion:
      std::printf("%s\n", renderVersion().c_str());
      return 0;
    case ParseOutcome::kError:
      return report(parseError.c_str(), kBadArguments);
    case ParseOutcome::kRender:
      break;
  }
  char error[PATH_MAX + 200];
  // Everything that can be found wrong is found before anything is drawn,
  // so a failed run writes no console report and no file.
  if (options.collectionPath &&
      !checkCollection(options.collectionPath->c_str(), error, sizeof error)) {
    return report(error, kFailure);
  }
  if (!checkOutput(options, options.scriptFrameCount(), error, sizeof error)) {
    return report(error, kFailure);
  }
  PrivateDisplay display;
  if (!display.start(error, sizeof error)) return report(error, kFailure);
  return render(options, display);
}
