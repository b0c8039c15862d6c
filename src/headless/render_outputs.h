// RenderOutputs: every file a run writes (the PNG or the numbered PNGs, the
// vector pictures, the video, the mesh and an .obj's material library, the
// sound, the description, the tactile drawing), prepared before anything
// is drawn, delivered frame by frame, and finished after the last frame.
// Each appears whole or not at all (OutputFile), and all of them together:
// every one is written and synced before the first takes its name, so that
// a run that fails leaves none of them. The numbered PNGs, put in place as
// they are drawn, are the exception.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless/render_options.h"
#include "outputs/frame_file_pool.h"
#include "outputs/frame_image.h"
#include "outputs/mesh_scene.h"
#include "outputs/output_file.h"
#include "outputs/picture_options.h"
#include "outputs/video_file.h"
#include "scene/frame_description.h"

class RenderOutputs {
 public:
  // `options` must outlive this.
  explicit RenderOutputs(const RenderOptions& options);

  // Every name a picture will take is tried before anything is drawn, so
  // that a refused one stops the run with nothing on standard output; each
  // other output's temporary file is made here and written when its frames
  // are. The frames are width x height. False with one line in `error`.
  bool prepare(int width, int height, std::string& error);

  // Frames of the run: the start and one after each key and drag.
  int frameCount() const { return scriptFrames_ + 1; }

  // Whether frame `number` (0 the start) is wanted as pixels.
  bool wantsPixels(int number) const;

  // Whether the numbered PNGs are written behind the drawing (deliver's
  // `atItsTurn` then comes later, once the frames before are written).
  bool writesBehind() const { return frameFiles_ != nullptr; }

  // Frame `number` has been drawn, and read back if it was wanted;
  // `atItsTurn` runs once every output of the frames before it is written.
  // False with the first error in frame order.
  bool deliver(int number, const FrameImage& frame, std::string& error,
               std::function<void()> atItsTurn = {});
  // The pixels of the frame delivered last are read by the numbered PNGs'
  // threads until this returns: called before they are read back over.
  void waitForFramePixels();
  // Every frame delivered written.
  bool finishFrames(std::string& error);
  // The frame whose output failed (its report the last), -1 for none.
  int failedFrame() const { return failedFrame_; }

  // What is written once `last`, the last frame, is drawn, then put in
  // place with every other output. The vector pictures draw the view once
  // more, not read back.
  bool finish(const FrameImage& last, std::string& error);

 private:
  bool prepareMesh(std::string& error);
  // The outputs written by finish, in the order they take their names.
  std::vector<OutputFile*> openFiles();
  // The mesh of the view as it is now, built and checked; false with the
  // reason it would not be sound.
  bool planMesh(std::string& error);
  std::optional<double> meshPrintSize() const;
  // What made the files, as their text says it; empty without --provenance.
  std::string provenanceNow(bool withStep) const;
  // What the pictures are asked for besides the frame, the step the frame's.
  PictureOptions pictureOptions() const;
  // The mesh of the view as it is now.
  bool finishMesh(std::string& error);
  // The cage's sound of the view as it is now.
  bool finishSound(std::string& error);
  // The view as it is now in words, and what the last event changed.
  bool finishDescription(std::string& error);
  // The view as it is now for paper, drawn with the frame's own camera.
  bool finishTactile(std::string& error);

  const RenderOptions& options_;
  int scriptFrames_;
  OutputFile picture_;
  std::unique_ptr<FrameFilePool> frameFiles_;
  int failedFrame_ = -1;
  std::vector<std::unique_ptr<OutputFile>> vectors_;
  OutputFile videoTarget_;
  VideoFile video_;
  OutputFile mesh_;
  OutputFile materials_;
  std::optional<MeshScene> meshScene_;
  OutputFile sound_;
  OutputFile description_;
  OutputFile tactile_;
  // The frame before the last, to say what the last event changed.
  std::optional<FrameFacts> beforeLast_;
};
