// RenderOptions: what quadrivue-render is asked to do, parsed from its
// command line without touching the file system or the display.
//
// The script (--keys, --orbit, --pan, --zoom, each as often as wanted) runs in
// command-line order. Drags are pointer movements in window pixels, x to the
// right and y downward, as a user would drag in the viewer's window; the
// viewer's own mouse arithmetic turns them into camera moves. --zoom P is a
// right-button drag P pixels upward: P percent of the way to the target.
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

struct RenderOptions {
  // Unset: the viewer's own file name in the working directory, and a
  // missing file handled as the viewer handles it.
  std::optional<std::string> collectionPath;
  std::string outPath = "quadrivue.png";
  bool frames = false;
  std::vector<RenderEvent> events;

  // Frames the script draws: one per key and one per drag.
  int scriptFrameCount() const;
};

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
