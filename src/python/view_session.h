// ViewSession: one view of a collection as quadrivue-render plays it (the
// same start, the same keys and drags, the same console report), with no GL
// and no display.
//
// The viewer keeps its state in three globals, so a session holds its own
// copy and puts it in place for each call; sessions are used from one thread
// at a time (the Python module holds the interpreter's lock throughout).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "affine/affine_collection.h"
#include "app/view_state.h"
#include "view/orbit_camera.h"

// Where a session's collection comes from.
struct CollectionSource {
  enum class Kind {
    kDefault,  // the viewer's own file name in the working directory
    kFile,     // the file at `path`, named in the echo as `path` is written
    kText,     // `text` itself, named in the echo as `path`
  };
  Kind kind = Kind::kDefault;
  std::string path;
  std::string text;
};

class ViewSession {
 public:
  // Reads the collection, echoing it to the report, and draws the first
  // frame. A file that cannot be opened is reported as the viewer reports it.
  explicit ViewSession(const CollectionSource& source);

  // Each character one key press, one frame each.
  void press(const std::string& keys);
  // A drag of the toolkit's button (0 left, 1 middle, 2 right): one frame.
  void drag(int button, int dx, int dy);

  // Everything written to the console so far.
  const std::string& report() const { return report_; }
  // The reader's lines about a damaged collection, without their newlines.
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }

  // Runs `action` with this session's state in the viewer's globals and its
  // report as the console, and keeps what `action` changed.
  void withState(const std::function<void()>& action);

 private:
  ViewState state_;
  OrbitCamera camera_;
  AffineCollection collection_;
  std::string report_;
  std::vector<std::string> diagnostics_;
};
