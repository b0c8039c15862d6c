/*
 * Carries a run's outputs from their temporary files to their final names. prepare opens or checks
 * the targets, deliver takes each drawn frame in order for the numbered PNGs and the video, and
 * finish writes what depends on the last frame, then commits the open files together. The
 * drawings, mesh, sound and texts come from the viewer's current scene and not from the delivered
 * pixels, so finish must run while the last frame's state still stands. Which members are filled
 * depends on the options, and later steps test the same options before using them.
 */
#include "headless/render_outputs.h"

#include <thread>
#include <utility>

#include "affine/quoted_name.h"
#include "app/accessible_frame.h"
#include "app/current_scene.h"
#include "headless/current_view.h"
#include "headless/render_provenance.h"
#include "headless/render_version.h"
#include "outputs/drawn_scene.h"
#include "outputs/frame_names.h"
#include "outputs/mesh_file.h"
#include "outputs/mesh_refusal.h"
#include "outputs/mesh_scene.h"
#include "outputs/png_file.h"
#include "outputs/tactile_drawing.h"
#include "outputs/three_mf_file.h"
#include "outputs/vector_picture.h"
#include "outputs/wav_file.h"

// scriptFrames_ is also the number of the last frame, because the start is frame 0.
RenderOutputs::RenderOutputs(const RenderOptions& options)
    : options_(options), scriptFrames_(options.scriptFrameCount()) {}

bool RenderOutputs::prepare(int width, int height, std::string& error) {
  if (options_.writesPng() && options_.frames) {
    // The bound is inclusive: a script of 3 frames checks 4 names, 0 to 3.
    for (int frame = 0; frame <= scriptFrames_; ++frame) {
      if (!checkOutputFile(numberedFramePath(options_.outPath, frame, scriptFrames_), error)) {
        return false;
      }
    }
    // Widened before multiplying, so that a large scale cannot overflow int.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    frameFiles_ = std::make_unique<FrameFilePool>(
        framePoolSize(pixels, frameCount(), std::thread::hardware_concurrency()));
  } else if (options_.writesPng() && !picture_.open(options_.outPath, error)) {
    return false;
  }
  for (const VectorOutput& vector : options_.vectorOutputs) {
    // vectors_ keeps the order of vectorOutputs, because finish pairs the two by index.
    vectors_.push_back(std::make_unique<OutputFile>());
    if (!vectors_.back()->open(vector.path, error)) return false;
  }
  if (options_.video) {
    std::string reason;
    if (!videoTarget_.open(options_.video->path, error)) return false;
    // The video is written to the target's temporary path, so the target has to be open first.
    if (!video_.open(options_.video->container, options_.fps, width, height,
                     videoTarget_.temporaryPath(), reason, provenanceNow(false))) {
      error = videoTarget_.failure(reason);
      return false;
    }
  }
  if (options_.soundPath && !sound_.open(*options_.soundPath, error)) return false;
  if (options_.describePath && !description_.open(*options_.describePath, error)) return false;
  if (options_.tactilePath && !tactile_.open(*options_.tactilePath, error)) return false;
  return prepareMesh(error);
}

// An .obj's library goes beside the file the .obj's name reaches (through a
// link), where a reader of that file looks for it.
bool RenderOutputs::prepareMesh(std::string& error) {
  if (!options_.mesh) return true;
  if (!mesh_.open(options_.mesh->path, error)) return false;
  if (options_.mesh->format != MeshFormat::kObj) return true;
  const std::string library = materialLibraryName(mesh_.target());
  const std::string refusal = mtllibRefusal(library);
  if (!refusal.empty()) {
    // The .obj's own file is already open here and is given up, since it could not name its
    // library.
    error = mesh_.failure("its material library " + quotedName(library) +
                          " cannot be named in its mtllib line: " + refusal);
    mesh_.discard();
    return false;
  }
  return materials_.open(materialLibraryPath(mesh_.target()), error);
}

// A video needs every frame read back. A single PNG needs just the last: with 3 script frames,
// number 3 and not 0 to 2.
bool RenderOutputs::wantsPixels(int number) const {
  if (options_.video) return true;
  return options_.writesPng() && (options_.frames || number == scriptFrames_);
}

bool RenderOutputs::deliver(int number, const FrameImage& frame, std::string& error,
                            std::function<void()> atItsTurn) {
  // Taken now because the next event changes the state it describes. With 4 script frames this is
  // frame 3; with no events the number sought is -1, so beforeLast_ stays empty and no last change
  // is told.
  if (options_.describePath && number == scriptFrames_ - 1) beforeLast_ = currentFrameFacts();
  // Without the pool no PNG is pending, so the turn has come at once, before this frame goes to
  // the video.
  if (frameFiles_ == nullptr) {
    if (atItsTurn) atItsTurn();
  } else if (!frameFiles_->add(number, frame,
                               numberedFramePath(options_.outPath, number, scriptFrames_),
                               pictureOptions(), std::move(atItsTurn), error)) {
    // The pool writes behind the drawing, so the frame that failed can be an earlier one than
    // `number`.
    failedFrame_ = frameFiles_->failedFrame();
    return false;
  }
  std::string reason;
  if (options_.video && !video_.addFrame(frame, reason)) {
    // The frame's PNG and those before it come first, as their failures do.
    if (finishFrames(error)) {
      error = videoTarget_.failure(reason);
      failedFrame_ = number;
    }
    return false;
  }
  return true;
}

void RenderOutputs::waitForFramePixels() {
  if (frameFiles_ != nullptr) frameFiles_->waitForPixels();
}

bool RenderOutputs::finishFrames(std::string& error) {
  if (frameFiles_ == nullptr || frameFiles_->finish(error)) return true;
  failedFrame_ = frameFiles_->failedFrame();
  return false;
}

bool RenderOutputs::finish(const FrameImage& last, std::string& error) {
  if (!finishFrames(error)) return false;
  // A mesh that cannot be sound stops the run before any output is put in place.
  if (!planMesh(error)) return false;
  // With --frames picture_ was never opened, and the last frame is already among the numbered
  // PNGs.
  if (options_.writesPng() && !options_.frames &&
      !writePngUncommitted(picture_, last, error, pictureOptions())) {
    return false;
  }
  const PictureOptions pictures = pictureOptions();
  std::string reason;
  for (std::size_t i = 0; i < options_.vectorOutputs.size(); ++i) {
    OutputFile& file = *vectors_[i];
    if (!writeVectorPicture(options_.vectorOutputs[i].format, currentViewProjection(),
                            renderVersion(), file.stream(), reason, pictures)) {
      error = file.failure(reason);
      return false;
    }
    if (!file.complete(error)) return false;
  }
  if (options_.video) {
    // The video has to be ended before its file can be completed, as ending it can still write or
    // fail.
    if (!video_.finish(reason)) {
      error = videoTarget_.failure(reason);
      return false;
    }
    if (!videoTarget_.complete(error)) return false;
  }
  // The chain stops at the first failure, so commitAll is reached only when each output here has
  // been completed.
  return finishMesh(error) && finishSound(error) && finishDescription(error) &&
         finishTactile(error) && OutputFile::commitAll(openFiles(), error);
}

// In the order they were written, an .obj's library before the .obj that
// names it.
std::vector<OutputFile*> RenderOutputs::openFiles() {
  // The tests mirror those in prepare, so that commitAll gets only files that were opened there.
  std::vector<OutputFile*> files;
  if (options_.writesPng() && !options_.frames) files.push_back(&picture_);
  for (const std::unique_ptr<OutputFile>& vector : vectors_) files.push_back(vector.get());
  if (options_.video) files.push_back(&videoTarget_);
  if (options_.mesh && options_.mesh->format == MeshFormat::kObj) files.push_back(&materials_);
  if (options_.mesh) files.push_back(&mesh_);
  if (options_.soundPath) files.push_back(&sound_);
  if (options_.describePath) files.push_back(&description_);
  if (options_.tactilePath) files.push_back(&tactile_);
  return files;
}

// Leaves in meshScene_ the mesh that finishMesh writes. Each stage runs only while `refusal` is
// empty: the view is checked, the mesh built and checked, then checked again after scaling and,
// for a 3MF, after rounding.
bool RenderOutputs::planMesh(std::string& error) {
  if (!options_.mesh) return true;
  const FrameScene& frame = currentFrameScene();
  const DrawnScene scene = drawnScene(frame);
  // Millimetres to a scene unit for a print size; 1 in scene units.
  const std::optional<double> printSize = meshPrintSize();
  const double side = drawnSide(scene);
  // For a print size of 100 and a drawn side of 4 units this is 25 mm to a unit, and a tube radius
  // of 2 mm becomes 0.08 units. A side of 0 falls back to 1 and avoids the division.
  const double perUnit = printSize && side > 0.0 ? *printSize / side : 1.0;
  const float radius = options_.tubeRadius ? static_cast<float>(*options_.tubeRadius / perUnit)
                                           : defaultTubeRadius(scene);
  std::string refusal = meshRefusal(frame, scene, radius, printSize ? perUnit : 0.0);
  if (refusal.empty()) {
    meshScene_ = buildMeshScene(scene, radius);
    // Added before the scaling, so the plate is scaled with the mesh.
    if (options_.base) addBase(*meshScene_, radius);
    refusal = builtMeshRefusal(*meshScene_);
  }
  if (refusal.empty() && printSize) {
    // glTF's unit is the metre.
    scaleMesh(*meshScene_, options_.mesh->format == MeshFormat::kGlb ? perUnit / 1000.0 : perUnit);
    refusal = builtMeshRefusal(*meshScene_);
  }
  // At kThreeMfDecimals decimals, points that differ only in later digits would coincide, so the
  // rounded mesh gets its own check.
  if (refusal.empty() && options_.mesh->format == MeshFormat::k3mf) {
    refusal = roundedMeshRefusal(*meshScene_, kThreeMfDecimals);
  }
  if (refusal.empty()) return true;
  error = "cannot make the mesh " + quotedName(options_.mesh->path) + ": " + refusal;
  return false;
}

// A 3MF declares millimetres, so it always has a print size.
std::optional<double> RenderOutputs::meshPrintSize() const {
  if (options_.mesh && options_.mesh->format == MeshFormat::k3mf && !options_.printSize) {
    return kThreeMfPrintSize;
  }
  return options_.printSize;
}

bool RenderOutputs::finishMesh(std::string& error) {
  if (!options_.mesh) return true;
  // Holds a value only because finish returns early when planMesh fails.
  const MeshScene& mesh = *meshScene_;
  const bool obj = options_.mesh->format == MeshFormat::kObj;
  std::string reason;
  if (options_.mesh->format == MeshFormat::k3mf) {
    if (!writeThreeMfFile(mesh, mesh_.stream(), reason, provenanceNow(true))) {
      error = mesh_.failure(reason);
      return false;
    }
    return mesh_.complete(error);
  }
  if (!writeMeshFile(mesh, options_.mesh->format, mesh_.target(), mesh_.stream(),
                     obj ? materials_.stream() : nullptr, reason,
                     options_.provenance ? provenanceJson(renderProvenance(options_, true)) : "",
                     provenanceNow(true))) {
    error = mesh_.failure(reason);
    return false;
  }
  // The library is completed before the .obj that names it; other formats skip it.
  return (!obj || materials_.complete(error)) && mesh_.complete(error);
}

bool RenderOutputs::finishSound(std::string& error) {
  if (!options_.soundPath) return true;
  const SoundTrace trace = soundTrace(currentFrameScene(), viewerLens(), viewerSoundMapping());
  std::string reason;
  if (!writeWavFile(trace, sound_.stream(), reason)) {
    error = sound_.failure(reason);
    return false;
  }
  return sound_.complete(error);
}

bool RenderOutputs::finishDescription(std::string& error) {
  if (!options_.describePath) return true;
  const FrameFacts last = currentFrameFacts();
  std::string text = describeFrame(last);
  if (beforeLast_) text += "Last change: " + describeChange(*beforeLast_, last);
  std::FILE* stream = description_.stream();
  // fwrite may only fill the stream's buffer, so a full disk can show first at the flush. Both are
  // tested before the file is completed.
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0) {
    error = description_.failure("the description could not be written");
    return false;
  }
  return description_.complete(error);
}

bool RenderOutputs::finishTactile(std::string& error) {
  if (!options_.tactilePath) return true;
  TactileDrawing drawing;
  std::string reason;
  // The drawing is planned in memory first, so a refusal comes before anything is written to the
  // stream.
  if (!planTactileDrawing(currentFrameScene(), currentViewProjection(), drawing, reason)) {
    error = tactile_.failure(reason);
    return false;
  }
  const std::string svg = tactileSvg(drawing);
  std::FILE* stream = tactile_.stream();
  if (std::fwrite(svg.data(), 1, svg.size(), stream) != svg.size() || std::fflush(stream) != 0) {
    error = tactile_.failure("the tactile drawing could not be written");
    return false;
  }
  return tactile_.complete(error);
}

PictureOptions RenderOutputs::pictureOptions() const {
  PictureOptions pictures;
  // deliver asks for these options anew at each frame, so a numbered PNG carries the step of its
  // own frame.
  pictures.provenance = provenanceNow(true);
  pictures.transparent = options_.transparent;
  pictures.lineScale = options_.lineWidth;
  pictures.labels = options_.labels;
  pictures.crop = options_.crop;
  return pictures;
}

std::string RenderOutputs::provenanceNow(bool withStep) const {
  return options_.provenance ? provenanceText(renderProvenance(options_, withStep)) : "";
}
