/*
 * Renders a lesson: for its steps in turn, the view is played from a fresh start and written as
 * PNG, SVG or EPS files and, for a PDF, kept in memory until the handout is put together at the
 * end. renderLesson reads the lesson, then takes LessonSlides through name, prepare and render in
 * that order, since name fills the lists the other two walk. Frames reach the PNGs through the
 * before-swap hook and the read-back, while vector pictures are made from the state the step left.
 * A failure ends the run at that step.
 */
#include "headless/lesson_slides.h"

#include <GL/freeglut.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "affine/quoted_name.h"
#include "app/current_scene.h"
#include "app/frame.h"
#include "app/lesson_file.h"
#include "app/shared_facts.h"
#include "app/startup.h"
#include "app/viewer_globals.h"
#include "headless/current_view.h"
#include "headless/distinct_outputs.h"
#include "headless/drawing_scale.h"
#include "headless/frame_readback.h"
#include "headless/lesson_views.h"
#include "headless/offscreen_frame.h"
#include "headless/private_display.h"
#include "headless/render_script.h"
#include "headless/render_version.h"
#include "headless/steady_clock.h"
#include "outputs/label_drawing.h"
#include "outputs/lesson_handout.h"
#include "outputs/output_file.h"
#include "outputs/png_file.h"
#include "outputs/vector_picture.h"
#include "posix/exit_cleanup.h"

namespace {

constexpr const char* kProgram = "quadrivue-render";
constexpr int kBadArguments = 2;
constexpr int kFailure = 1;

int report(const std::string& message, int status) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
}

bool readLessonFile(const std::string& path, std::string& bytes, std::string& error) {
  struct stat status;
  // On Linux fopen opens a directory for reading without complaint, and the failure would come
  // with the first read.
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    error = "cannot read lesson file " + quotedName(path) + ": it is a directory";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read lesson file " + quotedName(path) + ": " + std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  // fclose may overwrite errno, so the reason is kept first.
  const int reason = errno;
  std::fclose(file);
  if (failed) error = "cannot read lesson file " + quotedName(path) + ": " + std::strerror(reason);
  return !failed;
}

// The numbered picture files of one option, a name a step.
struct StepFiles {
  VectorFormat format = VectorFormat::kSvg;
  bool png = false;
  // paths[i] belongs to views_[i]: step 1 is at index 0.
  std::vector<std::string> paths;
};

class LessonSlides {
 public:
  LessonSlides(const RenderOptions& options, const Lesson& lesson, std::vector<LessonView> views)
      : options_(options), lesson_(lesson), views_(std::move(views)) {}

  // The names of every file, checked against each other; false with the
  // line in `error`.
  bool name(std::string& error);
  // Before anything is drawn: the server started, every name tried, the
  // handout's temporary file made. False with the line in `error`.
  bool prepare(std::string& error);
  // `failureNote` follows a failure's line (the limit of address space).
  int render(const std::string& failureNote);

 private:
  bool playStep(std::size_t index, std::string& error);
  bool writeStep(std::size_t index, std::string& error);
  bool drawScaled(std::string& error);
  void drawInWindow();
  PictureOptions pictureOptions() const;

  const RenderOptions& options_;
  const Lesson& lesson_;
  std::vector<LessonView> views_;
  std::vector<StepFiles> files_;
  const VectorOutput* handoutOutput_ = nullptr;
  OutputFile handout_;
  std::vector<std::string> pictures_;
  // Sized once, when the object is made, from the window's size and options_, which is declared
  // above it and so is set by then.
  FrameReadback readback_{static_cast<int>(viewState.windowWidth) * options_.scale,
                          static_cast<int>(viewState.windowHeight) * options_.scale};
  OffscreenFrame offscreen_;
  PrivateDisplay display_;
  std::vector<std::string> notes_;
};

bool LessonSlides::name(std::string& error) {
  const int steps = static_cast<int>(views_.size());
  std::vector<NamedOutput> named;
  const auto numbered = [&](StepFiles files, const std::string& option, const std::string& path,
                            const char* extension) {
    for (int step = 1; step <= steps; ++step) {
      files.paths.push_back(numberedStepPath(path, extension, step, steps));
      named.push_back({option, files.paths.back()});
    }
    files_.push_back(files);
  };
  if (options_.writesPng())
    numbered({VectorFormat::kSvg, true, {}}, "--out", options_.outPath, ".png");
  for (const VectorOutput& vector : options_.vectorOutputs) {
    // The PDF is one document for the whole lesson, so its name gets no step number.
    if (vector.format == VectorFormat::kPdf) {
      handoutOutput_ = &vector;
      named.push_back({"--pdf", vector.path});
    } else {
      numbered({vector.format, false, {}}, optionOf(vector.format), vector.path,
               vector.format == VectorFormat::kSvg ? ".svg" : ".eps");
    }
  }
  return outputNamesAreDistinct(named, error);
}

bool LessonSlides::prepare(std::string& error) {
  installExitCleanup();
  // Started first and awaited last: the names are tried while the server comes up.
  display_.launch();
  keepFromOutputs(*options_.lessonPath, "the lesson file");
  for (const StepFiles& files : files_) {
    for (const std::string& path : files.paths) {
      if (!checkOutputFile(path, error)) return false;
    }
  }
  if (handoutOutput_ != nullptr && !handout_.open(handoutOutput_->path, error)) return false;
  return display_.waitUntilReady(error);
}

PictureOptions LessonSlides::pictureOptions() const {
  PictureOptions pictures;
  pictures.transparent = options_.transparent;
  pictures.lineScale = options_.lineWidth;
  pictures.labels = options_.labels;
  pictures.crop = options_.crop;
  return pictures;
}

// Under the --wrap of glViewport the scale is applied on the way to GL: at scale 2 a reshape to
// 400 x 300 sets 800 x 600.
void reshapeScaled(int width, int height) { glViewport(0, 0, width, height); }

bool LessonSlides::drawScaled(std::string& error) {
  if (options_.scale == 1) return true;
  if (!offscreen_.bind(readback_.width(), readback_.height(), error)) return false;
  readback_.readFrom(offscreen_.readBuffer());
  setDrawingScale(options_.scale);
  glutReshapeFunc(reshapeScaled);
  return true;
}

// Setting the scale back to 1 also applies the last viewport again at the window's own size, which
// the vector pictures' projection is then read from.
void LessonSlides::drawInWindow() {
  offscreen_.release();
  readback_.readFrom(offscreen_.readBuffer());
  setDrawingScale(1);
}

// Handles window events until the hook has counted a frame. The deadline is looked at once a
// round, and the pause of 2 ms is skipped as soon as a frame is there.
bool waitForFirstFrame(const FrameReadback& readback, double timeoutSeconds) {
  const double deadline = steadySeconds() + timeoutSeconds;
  while (readback.framesDrawn() == 0) {
    if (steadySeconds() > deadline) return false;
    glutMainLoopEvent();
    const timespec pause{0, 2000000};
    if (readback.framesDrawn() == 0) nanosleep(&pause, nullptr);
  }
  return true;
}

// The step's view from a fresh start, as the page opens it: the viewer's
// start values, the step's collection as the one file it reads, the first
// frame, then the step's events.
bool LessonSlides::playStep(std::size_t index, std::string& error) {
  const LessonView& view = views_[index];
  // Holds the step's events and otherwise the default options, so events given on the command line
  // take no part.
  RenderOptions script;
  script.events = view.events;
  const int frames = script.scriptFrameCount();
  // Without script frames the first frame is also the last, so it is the one to read back;
  // otherwise the callback below picks it.
  readback_.setWanted(options_.writesPng() && frames == 0);
  viewState = ViewState{};
  // The stream reads the string's own bytes in place; mode "r" writes nothing, which is why the
  // const may be cast away. views_ outlives the stream.
  std::FILE* collection =
      fmemopen(const_cast<char*>(view.collection.data()), view.collection.size(), "r");
  // fmemopen refuses no bytes at all.
  if (collection == nullptr) collection = std::fopen("/dev/null", "r");
  if (collection == nullptr) {
    error = std::string("cannot read the collection of step ") + std::to_string(index + 1) + ": " +
            std::strerror(errno);
    return false;
  }
  initSceneFromStream(collection, kCollectionFileName);
  std::fclose(collection);
  if (!drawScaled(error)) return false;
  // The first step waits for GLUT to have the new window drawn; for later ones the window is up
  // and the frame is drawn directly.
  if (index == 0) {
    if (!waitForFirstFrame(readback_, 20.0)) {
      error = "the window was never drawn";
      return false;
    }
  } else {
    drawFrame();
  }
  const AfterFrame afterFrame = [this, frames](int frame) {
    // Decides for the frame after this one: with 5 script frames, the call for frame 4 turns the
    // read-back on and one for frame 5 turns it off.
    readback_.setWanted(options_.writesPng() && frame + 1 == frames);
    return true;
  };
  std::vector<std::string> notes;
  playRenderScript(script, afterFrame, &notes);
  for (const std::string& note : notes) {
    notes_.push_back("step " + std::to_string(index + 1) + ": " + note);
  }
  return true;
}

bool LessonSlides::writeStep(std::size_t index, std::string& error) {
  const PictureOptions pictures = pictureOptions();
  for (const StepFiles& files : files_) {
    if (files.png && !writePngFile(files.paths[index], readback_.lastFrame(), error, pictures)) {
      return false;
    }
  }
  drawInWindow();
  std::string reason;
  for (const StepFiles& files : files_) {
    if (files.png) continue;
    OutputFile file;
    if (!file.open(files.paths[index], error)) return false;
    if (!writeVectorPicture(files.format, currentViewProjection(), renderVersion(), file.stream(),
                            reason, pictures)) {
      error = file.failure(reason);
      return false;
    }
    if (!file.commit(error)) return false;
  }
  if (handoutOutput_ == nullptr) return true;
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&bytes, &size);
  const bool drawn =
      memory != nullptr && writeVectorPicture(VectorFormat::kPdf, currentViewProjection(),
                                              renderVersion(), memory, reason, pictures);
  // open_memstream guarantees bytes and size only once the stream is flushed or closed, so the
  // picture is copied after this; the buffer comes from malloc and is freed below.
  if (memory != nullptr) std::fclose(memory);
  if (bytes != nullptr) pictures_.emplace_back(bytes, size);
  std::free(bytes);
  if (!drawn) error = handout_.failure(memory == nullptr ? std::strerror(errno) : reason);
  return drawn;
}

int LessonSlides::render(const std::string& failureNote) {
  // Must precede startViewerWindow, where GLUT connects to the display.
  setenv("DISPLAY", display_.name().c_str(), 1);
  display_.cookie().sendOnOwnConnections();
  // Mesa's llvmpipe gives the same pixels on every run.
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  setBeforeSwapHook([this] {
    // The labels go into the frame ahead of the read-back, so the PNG shows them; frames that are
    // not wanted are spared the work.
    if (options_.labels && readback_.wanted()) {
      drawAxisLabels(axisLabels(currentFrameScene()), currentViewProjection());
    }
    readback_.onBeforeSwap();
  });
  char programName[] = "quadrivue-render";
  char* glutArgv[] = {programName, nullptr};
  int glutArgc = 1;
  startViewerWindow(&glutArgc, glutArgv);
  const int window = glutGetWindow();
  // Sets a GL line width at once, so it needs the window's context.
  if (options_.lineWidth != 1.0f) setLineScale(options_.lineWidth);

  std::string error;
  bool done = true;
  for (std::size_t i = 0; done && i < views_.size(); ++i) {
    // writeStep runs only when playStep succeeded, and the first failure leaves its reason in
    // error and ends the loop.
    done = playStep(i, error) && writeStep(i, error);
  }
  std::string reason;
  if (done && handoutOutput_ != nullptr) {
    done = writeLessonHandout(lesson_, pictures_, renderVersion(), handout_.stream(), reason);
    if (!done) error = handout_.failure(reason);
    done = done && handout_.commit(error);
  }
  const int status = done ? 0 : kFailure;
  // The notes have waited until here, so they precede the error line; report's return value is not
  // used.
  for (const std::string& note : notes_) report(note, status);
  if (!done) report(error + failureNote, status);

  // The hook holds this object's address and must be gone before the object is.
  setBeforeSwapHook(nullptr);
  offscreen_.release();
  glutDestroyWindow(window);
  glutExit();
  display_.stop();
  return status;
}

}  // namespace

int renderLesson(const RenderOptions& options, const AddressSpace& space) {
  const std::string& path = *options.lessonPath;
  std::string error;
  std::string bytes;
  if (!readLessonFile(path, bytes, error)) return report(error, kFailure);
  Lesson lesson;
  LessonFault fault;
  std::vector<LessonView> views;
  if (!readLesson(bytes, lesson, fault) || !lessonViews(lesson, views, fault)) {
    return report(lessonFaultLine(path, fault), kFailure);
  }
  LessonSlides slides(options, lesson, std::move(views));
  if (!slides.name(error)) return report(error, kBadArguments);
  const int width = static_cast<int>(viewState.windowWidth) * options.scale;
  const int height = static_cast<int>(viewState.windowHeight) * options.scale;
  // Checked at the scaled size: scale 2 makes four times the pixels of the window.
  if (!fitsAddressSpace(space, width, height, error)) return report(error, kFailure);
  // LP_NUM_THREADS has to be in the environment before Mesa starts its rasterizer.
  fitRasterThreads(space);
  reportFaultsWhile(space, "drawing the lesson's steps");
  if (!slides.prepare(error)) return report(error + limitNote(space), kFailure);
  const int status = slides.render(limitNote(space));
  reportFaultsAs(nullptr);
  // Buffered output can fail as late as this flush, so a full disk turns a finished run into
  // status 1.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return report("cannot write the console report to standard output", kFailure);
  }
  return status;
}
