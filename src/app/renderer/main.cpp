// quadrivue-render: the viewer's start-up, input callbacks and frame, run in
// a private X server, with each wanted frame read back from the back buffer
// before the swap and written as PNG. The viewer's window is the same 800 x
// 600 double-buffered GLUT window, so the pictures are its pixels.
#include <GL/freeglut.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/desktop/standard_streams.h"
#include "app/frame.h"
#include "app/renderer/exit_cleanup.h"
#include "app/renderer/output_file.h"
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

int report(const std::string& message, int status) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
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

bool checkCollection(const std::string& path, std::string& error) {
  struct stat status;
  const bool known = stat(path.c_str(), &status) == 0;
  if (known && S_ISDIR(status.st_mode)) {
    error = "cannot open collection file " + path + ": it is a directory";
    return false;
  }
  // Opening a FIFO here would wait for its writer and take what it writes
  // from the reader; the reader says that it waits, and reads it.
  if (known && S_ISFIFO(status.st_mode)) return true;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    error = "cannot open collection file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(file);
  return true;
}

struct FrameOutput {
  const RenderOptions* options;
  int frameCount;
  std::string error;
};

bool writeNumberedFrame(int number, void* context) {
  auto* output = static_cast<FrameOutput*>(context);
  const std::string path = numberedFramePath(output->options->outPath, number, output->frameCount);
  return writePngFile(path, lastFrame(), output->error);
}

// Every name a picture will take is tried before anything is drawn, so that
// a refused one stops the run with nothing on standard output; a single
// picture's temporary file is made here and written when the frame is.
bool prepareOutput(const RenderOptions& options, OutputFile& picture, std::string& error) {
  if (!options.frames) return picture.open(options.outPath, error);
  const int frameCount = options.scriptFrameCount();
  for (int frame = 0; frame <= frameCount; ++frame) {
    if (!checkOutputFile(numberedFramePath(options.outPath, frame, frameCount), error)) {
      return false;
    }
  }
  return true;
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

int render(const RenderOptions& options, OutputFile& picture, PrivateDisplay& display) {
  setenv("DISPLAY", display.name().c_str(), 1);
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
    if (!writePng(picture, lastFrame(), output.error)) {
      status = report(output.error, kFailure);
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
  // From here on a signal leaves no temporary file, even of the output check.
  installExitCleanup();
  // Everything that can be found wrong is found before anything is drawn,
  // so a failed run writes no console report and no file.
  if (options.collectionPath && !checkCollection(*options.collectionPath, error)) {
    return report(error, kFailure);
  }
  keepFromOutputs(options.collectionPath.value_or(kCollectionFileName), "the collection file");
  OutputFile picture;
  if (!prepareOutput(options, picture, error)) return report(error, kFailure);
  PrivateDisplay display;
  if (!display.start(error)) return report(error, kFailure);
  return withStandardOutputChecked("the console report", render(options, picture, display));
}
