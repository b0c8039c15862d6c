// quadrivue-render: the viewer's start-up, input callbacks and frame, run in
// a private X server, with each wanted frame read back from the back buffer
// before the swap and written as PNG or into a video, and the last frame
// drawn once more for each vector picture. The viewer's window is the same
// 800 x 600 double-buffered GLUT window, so the pictures are its pixels.
#include <GL/freeglut.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop/standard_streams.h"
#include "app/frame.h"
#include "headless/exit_cleanup.h"
#include "headless/output_file.h"
#include "headless/png_file.h"
#include "headless/private_display.h"
#include "headless/progress_line.h"
#include "headless/render_options.h"
#include "headless/render_script.h"
#include "headless/steady_clock.h"
#include "headless/vector_picture.h"
#include "headless/video_file.h"
#include "app/shared_facts.h"
#include "app/startup.h"
#include "app/viewer_globals.h"

namespace {

constexpr const char* kProgram = "quadrivue-render";
constexpr int kBadArguments = 2;
constexpr int kFailure = 1;

// The viewer's window; the size is checked against the view state.
constexpr int kMaxPixels = kWindowWidth * kWindowHeight;
unsigned char framePixels[kMaxPixels * 3];
int frameWidth = 0;
int frameHeight = 0;
int framesDrawn = 0;
// Only the frames that are written are read back: reading one costs about
// as much as drawing it.
bool pixelsWanted = false;

void readBackFrame() {
  if (pixelsWanted) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGB, GL_UNSIGNED_BYTE, framePixels);
  }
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

// Everything the run writes, each file opened before anything is drawn.
struct Outputs {
  const RenderOptions* options = nullptr;
  int scriptFrames = 0;
  OutputFile picture;
  std::vector<std::unique_ptr<OutputFile>> vectors;
  OutputFile videoTarget;
  VideoFile video;
  std::unique_ptr<ProgressLine> progress;
  std::string error;
};

// Whether frame `number` (0 the start) is written as pixels.
bool framePixelsWanted(const RenderOptions& options, int number) {
  if (options.video) return true;
  return options.writesPng() && (options.frames || number == options.scriptFrameCount());
}

// Every name a picture will take is tried before anything is drawn, so that
// a refused one stops the run with nothing on standard output; each other
// output's temporary file is made here and written when its frames are.
bool prepareOutputs(const RenderOptions& options, Outputs& outputs, std::string& error) {
  outputs.options = &options;
  outputs.scriptFrames = options.scriptFrameCount();
  if (options.writesPng() && options.frames) {
    for (int frame = 0; frame <= outputs.scriptFrames; ++frame) {
      if (!checkOutputFile(numberedFramePath(options.outPath, frame, outputs.scriptFrames),
                           error)) {
        return false;
      }
    }
  } else if (options.writesPng() && !outputs.picture.open(options.outPath, error)) {
    return false;
  }
  for (const VectorOutput& vector : options.vectorOutputs) {
    outputs.vectors.push_back(std::make_unique<OutputFile>());
    if (!outputs.vectors.back()->open(vector.path, error)) return false;
  }
  if (options.video) {
    std::string reason;
    if (!outputs.videoTarget.open(options.video->path, error)) return false;
    if (!outputs.video.open(options.video->container, options.fps,
                            static_cast<int>(viewState.windowWidth),
                            static_cast<int>(viewState.windowHeight),
                            outputs.videoTarget.temporaryPath(), reason)) {
      error = outputs.videoTarget.failure(reason);
      return false;
    }
  }
  return true;
}

// Frame `number` has been drawn (and read back if it is wanted).
bool deliverFrame(int number, void* context) {
  auto* outputs = static_cast<Outputs*>(context);
  const RenderOptions& options = *outputs->options;
  if (options.writesPng() && options.frames &&
      !writePngFile(numberedFramePath(options.outPath, number, outputs->scriptFrames), lastFrame(),
                    outputs->error)) {
    return false;
  }
  std::string reason;
  if (options.video && !outputs->video.addFrame(lastFrame(), reason)) {
    outputs->error = outputs->videoTarget.failure(reason);
    return false;
  }
  outputs->progress->frameDone(number + 1);
  pixelsWanted = framePixelsWanted(options, number + 1);
  return true;
}

// What is written once the last frame has been drawn.
bool finishOutputs(Outputs& outputs) {
  const RenderOptions& options = *outputs.options;
  if (options.writesPng() && !options.frames &&
      !writePng(outputs.picture, lastFrame(), outputs.error)) {
    return false;
  }
  pixelsWanted = false;
  std::string reason;
  for (std::size_t i = 0; i < options.vectorOutputs.size(); ++i) {
    OutputFile& file = *outputs.vectors[i];
    if (!writeVectorPicture(options.vectorOutputs[i].format, file.stream(), reason)) {
      outputs.error = file.failure(reason);
      return false;
    }
    if (!file.commit(outputs.error)) return false;
  }
  if (options.video) {
    if (!outputs.video.finish(reason)) {
      outputs.error = outputs.videoTarget.failure(reason);
      return false;
    }
    if (!outputs.videoTarget.commit(outputs.error)) return false;
  }
  return true;
}

// The viewer's first frame is the one its main loop draws when the window
// is first shown; the toolkit's events are handled until that has happened.
bool waitForFirstFrame(double timeoutSeconds) {
  const double deadline = steadySeconds() + timeoutSeconds;
  while (framesDrawn == 0) {
    if (steadySeconds() > deadline) return false;
    glutMainLoopEvent();
    if (framesDrawn == 0) {
      const timespec pause{0, 2000000};
      nanosleep(&pause, nullptr);
    }
  }
  return true;
}

int render(const RenderOptions& options, Outputs& outputs, PrivateDisplay& display) {
  setenv("DISPLAY", display.name().c_str(), 1);
  // Mesa's llvmpipe gives the same pixels on every run.
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);

  frameWidth = static_cast<int>(viewState.windowWidth);
  frameHeight = static_cast<int>(viewState.windowHeight);
  if (frameWidth * frameHeight > kMaxPixels)
    return report("the window is larger than 800 x 600", kFailure);
  setBeforeSwapHook(readBackFrame);
  pixelsWanted = framePixelsWanted(options, 0);

  // The toolkit sees no option of ours.
  char programName[] = "quadrivue-render";
  char* glutArgv[] = {programName, nullptr};
  int glutArgc = 1;
  const char* collection =
      options.collectionPath ? options.collectionPath->c_str() : kCollectionFileName;
  startViewer(&glutArgc, glutArgv, collection);
  const int window = glutGetWindow();

  outputs.progress = std::make_unique<ProgressLine>(
      stderr, progressLineWanted(STDERR_FILENO, STDOUT_FILENO), outputs.scriptFrames + 1,
      steadySeconds);
  int status = 0;
  if (!waitForFirstFrame(20.0)) {
    status = kFailure;
    outputs.error = "the window was never drawn";
  } else if (!deliverFrame(0, &outputs) ||
             !playRenderScript(options, deliverFrame, &outputs) || !finishOutputs(outputs)) {
    status = kFailure;
  }
  outputs.progress->end();
  if (status != 0) report(outputs.error, status);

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
  if (options.video && !videoEncoderAvailable(options.video->container, options.video->path, error))
    return report(error, kBadArguments);
  // From here on a signal leaves no temporary file, even of the output check.
  installExitCleanup();
  // Everything that can be found wrong is found before anything is drawn,
  // so a failed run writes no console report and no file.
  if (options.collectionPath && !checkCollection(*options.collectionPath, error)) {
    return report(error, kFailure);
  }
  keepFromOutputs(options.collectionPath.value_or(kCollectionFileName), "the collection file");
  Outputs outputs;
  if (!prepareOutputs(options, outputs, error)) return report(error, kFailure);
  PrivateDisplay display;
  if (!display.start(error)) return report(error, kFailure);
  return withStandardOutputChecked("the console report", render(options, outputs, display));
}
