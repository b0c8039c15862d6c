// RenderOptions: what quadrivue-render is asked to do, parsed from its
// command line without touching the file system or the display.
//
// The script (--keys, --orbit, --pan, --zoom, each as often as wanted) runs in
// command-line order. Drags are pointer movements in window pixels, x to the
// right and y downward, as a user would drag in the viewer's window; the
// viewer's own mouse arithmetic turns them into camera moves. --zoom P is a
// right-button drag P pixels upward: P percent of the way to the target.
//
// The outputs: the PNG of --out (with --frames one PNG per frame), vector
// pictures of the last frame, and a video of every frame. The PNG is written
// when --out or --frames is given, or when nothing else is asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class RenderEventKind { kKeys, kOrbit, kPan, kZoom };

struct RenderEvent {
  RenderEventKind kind = RenderEventKind::kKeys;
  std::string keys;  // kKeys: each character one key press
  int dx = 0;        // drags: pointer movement in pixels
  int dy = 0;
};

// The last frame as a vector picture, one file per format.
enum class VectorFormat { kSvg, kPdf, kEps };

struct VectorOutput {
  VectorFormat format = VectorFormat::kSvg;
  std::string path;
};

// The video's container, chosen by its file's extension.
enum class VideoContainer { kMp4, kWebm, kGif };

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

  // Frames the script draws: one per key and one per drag.
  int scriptFrameCount() const;
  // Whether outPath (or its numbered frames) is written.
  bool writesPng() const;
};

// The container that a video file's extension names, in any case (".mp4",
// ".webm", ".gif"); nothing for any other name.
std::optional<VideoContainer> videoContainerOf(const std::string& path);

enum class ParseOutcome { kRender, kHelp, kVersion, kError };

// argv[0] is the program's name. On kError, `error` holds one line without
// its newline.
ParseOutcome parseRenderArguments(int argc, const char* const* argv, RenderOptions& options,
                                  std::string& error);

// The text of --help.
std::string renderUsage();

// The first line of --version: "quadrivue-render VERSION".
std::string renderVersion();

// The name of frame `number` of an animation of `frameCount` frames after the
// start: a trailing ".png" of outPath gives way to "-NNN.png", with at least
// three digits and as many as the largest number needs.
std::string numberedFramePath(const std::string& outPath, int number, int frameCount);
