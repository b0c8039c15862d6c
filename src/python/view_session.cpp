/*
 * Plays the viewer's keys and drags on a private copy of its state. The constructor, press and
 * drag all go through withState, which swaps the session's three members with the viewer's
 * globals, points the console at report_, runs the action and swaps back. The reader's diagnostics
 * go to a stream of their own and are split into lines once the read is over.
 */
#include "python/view_session.h"

#include <cstdio>
#include <utility>

#include "affine/affine_reader.h"
#include "app/console.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/scripted_drag.h"
#include "app/shared_facts.h"
#include "app/view_start.h"
#include "app/viewer_globals.h"

namespace {

// The stream's write callback. The count returned tells stdio how much was taken; here it is the
// whole of size, so no write counts as short.
ssize_t appendTo(void* cookie, const char* data, size_t size) {
  static_cast<std::string*>(cookie)->append(data, size);
  return static_cast<ssize_t>(size);
}

// A stream whose every byte is appended to `text`.
std::FILE* openAppending(std::string& text) {
  return fopencookie(&text, "w", {nullptr, appendTo, nullptr, nullptr});
}

// Splits at newlines and drops them: "a\n\nb" gives "a", "" and "b". A final newline adds no empty
// line, and a last line without one is kept.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void readCollection(const CollectionSource& source, std::FILE* diagnostics) {
  switch (source.kind) {
    case CollectionSource::Kind::kDefault:
      readAffineCollection(kCollectionFileName, affineCollection, viewState.projectionVector,
                           consoleStream(), diagnostics);
      break;
    case CollectionSource::Kind::kFile:
      readAffineCollection(source.path.c_str(), affineCollection, viewState.projectionVector,
                           consoleStream(), diagnostics);
      break;
    case CollectionSource::Kind::kText: {
      // fmemopen refuses a buffer of no bytes; an empty text reads as an
      // empty file does.
      std::string text = source.text;
      // The stream reads this buffer in place, so the copy must live until fclose.
      std::FILE* stream = fmemopen(text.empty() ? nullptr : text.data(), text.size(), "r");
      if (stream == nullptr) stream = std::fopen("/dev/null", "r");
      readAffineCollectionFromStream(stream, source.path.c_str(), affineCollection,
                                     viewState.projectionVector, consoleStream(), diagnostics);
      std::fclose(stream);
      break;
    }
  }
}

}  // namespace

ViewSession::ViewSession(const CollectionSource& source) {
  std::string diagnostics;
  withState([&] {
    std::FILE* said = openAppending(diagnostics);
    resetViewState();
    readCollection(source, said);
    // Closing flushes what stdio still buffers; linesOf would miss that tail otherwise.
    std::fclose(said);
    noteConsoleWritten();
    // The first frame, as the window's first display draws it.
    drawFrame();
  });
  diagnostics_ = linesOf(diagnostics);
}

void ViewSession::press(const std::string& keys) {
  withState([&keys] {
    // The cast keeps bytes above 127 positive where char is signed.
    for (const char key : keys) onKey(static_cast<unsigned char>(key), 0, 0);
  });
}

void ViewSession::drag(int button, int dx, int dy) {
  withState([=] { playDrag(button, dx, dy); });
}

void ViewSession::withState(const std::function<void()>& action) {
  std::swap(viewState, state_);
  std::swap(camera, camera_);
  std::swap(affineCollection, collection_);
  std::FILE* console = openAppending(report_);
  setConsoleStream(console);
  action();
  // The console lets go of the stream before it is closed, and closing flushes the last output
  // into report_.
  setConsoleStream(nullptr);
  std::fclose(console);
  // Swapping again keeps what the action changed in the session and gives the globals back what
  // they held before.
  std::swap(viewState, state_);
  std::swap(camera, camera_);
  std::swap(affineCollection, collection_);
}
