// RenderOptions: what quadrivue-render is asked to do (render_arguments.h
// reads them from its command line).
//
// The script (--keys, --orbit, --pan, --zoom, each as often as wanted) runs in
// command-line order. Drags are pointer movements in window pixels, x to the
// right and y downward, as a user would drag in the viewer's window; the
// viewer's own mouse arithmetic turns them into camera moves. --zoom P is a
// right-button drag P pixels upward: P percent of the way to the target.
//
// The outputs: the PNG of --out (with --frames one PNG per frame), vector
// pictures, a mesh, a sound, a description and a tactile drawing of the last
// frame, and a video of every frame. The PNG is written when --out or
// --frames is given, or when nothing else is asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "outputs/mesh_format.h"
#include "outputs/vector_format.h"
#include "outputs/video_container.h"

enum class RenderEventKind { kKeys, kOrbit, kPan, kZoom };

struct RenderEvent {
  RenderEventKind kind = RenderEventKind::kKeys;
  std::string keys;  // kKeys: each character one key press
  int dx = 0;        // drags: pointer movement in pixels
  int dy = 0;
};

// The option that asks for a drawing in `format`: "--svg", "--pdf", "--eps".
const char* optionOf(VectorFormat format);

struct VectorOutput {
  VectorFormat format = VectorFormat::kSvg;
  std::string path;
};

// The last frame in 3-D; an .obj's material library is written beside it.
struct MeshOutput {
  MeshFormat format = MeshFormat::kStl;
  std::string path;
};

struct VideoOutput {
  VideoContainer container = VideoContainer::kMp4;
  std::string path;
};

struct RenderOptions {
  // Unset: the viewer's own file name in the working directory, and a
  // missing file handled as the viewer handles it.
  std::optional<std::string> collectionPath;
  std::string outPath = "quadrivue.png";
  bool outGiven = false;
  bool frames = false;
  std::vector<RenderEvent> events;
  // In the order given.
  std::vector<VectorOutput> vectorOutputs;
  std::optional<VideoOutput> video;
  int fps = 10;
  // PNGs, frames and videos at scale x 800 by scale x 600, lines scale
  // times as wide; vector pictures are the same at every scale.
  int scale = 1;
  std::optional<MeshOutput> mesh;
  // Unset: the mesh's own default (mesh_scene.h).
  std::optional<float> tubeRadius;
  // The mesh's largest side in millimetres (a .glb in metres, so a
  // thousandth of it), and tubeRadius in millimetres; unset: scene units.
  std::optional<double> printSize;
  // A flat plate under the mesh for the bed (mesh_scene.h).
  bool base = false;
  // The last frame's cage as sound (sound_trace.h), a WAV.
  std::optional<std::string> soundPath;
  // The last frame in words (frame_description.h), UTF-8 text.
  std::optional<std::string> describePath;
  // The last frame for swell paper and embossers (tactile_drawing.h), an SVG.
  std::optional<std::string> tactilePath;
  // Each file names the collection, the events and the step (provenance.h).
  bool provenance = false;
  // No background in the PNG (transparent white) or the drawings (no page).
  bool transparent = false;
  // Every line's width times this, in every picture.
  float lineWidth = 1.0f;
  // The axes' names at their arrowheads: text in the SVG, PDF and EPS,
  // drawn in the PNG and the video.
  bool labels = false;
  // Every picture's page tight to its ink, with a small margin.
  bool crop = false;
  // A lesson file whose steps are the views: a picture of each step (the
  // PNG and the drawings numbered), and the PDF a handout of every step
  // with its text.
  std::optional<std::string> lessonPath;

  // Frames the script draws: one per key and one per drag.
  int scriptFrameCount() const;
  // Whether outPath (or its numbered frames) is written.
  bool writesPng() const;
};
