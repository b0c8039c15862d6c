#include "app/renderer/render_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Far beyond any drag on a screen, and small enough that the pointer's
// window coordinates stay ints.
constexpr long kMaxDragPixels = 1000000;

bool fail(char* error, std::size_t size, const char* format, const char* a, const char* b = "") {
  std::snprintf(error, size, format, a, b);
  return false;
}

bool parseInt(const char* text, const char* end, int& value) {
  if (text == end) return false;
  char buffer[32];
  const std::size_t length = static_cast<std::size_t>(end - text);
  if (length >= sizeof buffer) return false;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  // strtol alone would take blanks and a leading '+' in odd places.
  const char* digits = buffer[0] == '-' || buffer[0] == '+' ? buffer + 1 : buffer;
  if (*digits < '0' || *digits > '9') return false;
  errno = 0;
  char* stop = nullptr;
  const long parsed = std::strtol(buffer, &stop, 10);
  if (*stop != '\0' || errno != 0 || parsed < -kMaxDragPixels || parsed > kMaxDragPixels) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

bool parsePair(const char* text, int& x, int& y) {
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return false;
  return parseInt(text, comma, x) && parseInt(comma + 1, comma + std::strlen(comma), y);
}

struct Parser {
  int argc;
  const char* const* argv;
  RenderOptions& options;
  char* error;
  std::size_t errorSize;
  int index = 1;
  bool outGiven = false;

  // The value of option `name`: after '=' in the same word, else the next word.
  bool value(const char* word, const char* name, const char*& result) {
    const char* equals = std::strchr(word, '=');
    if (equals != nullptr) {
      result = equals + 1;
      return true;
    }
    if (index + 1 >= argc) return fail(error, errorSize, "option %s needs a value", name);
    result = argv[++index];
    return true;
  }

  bool addEvent(const RenderEvent& event) {
    if (options.eventCount == RenderOptions::kMaxEvents) {
      char limit[16];
      std::snprintf(limit, sizeof limit, "%d", RenderOptions::kMaxEvents);
      return fail(error, errorSize, "too many script steps (at most %s)", limit);
    }
    options.events[options.eventCount++] = event;
    return true;
  }

  bool drag(const char* word, const char* name, RenderEventKind kind) {
    const char* text = nullptr;
    if (!value(word, name, text)) return false;
    RenderEvent event;
    event.kind = kind;
    if (!parsePair(text, event.dx, event.dy)) {
      return fail(error, errorSize, "%s expects DX,DY in pixels, not '%s'", name, text);
    }
    return addEvent(event);
  }

  bool zoom(const char* word) {
    const char* text = nullptr;
    if (!value(word, "--zoom", text)) return false;
    RenderEvent event;
    event.kind = RenderEventKind::kZoom;
    // Upward on the screen is a negative y movement.
    int percent = 0;
    if (!parseInt(text, text + std::strlen(text), percent)) {
      return fail(error, errorSize, "--zoom expects a whole percentage, not '%s'", text);
    }
    event.dy = -percent;
    return addEvent(event);
  }

  bool keys(const char* word) {
    RenderEvent event;
    event.kind = RenderEventKind::kKeys;
    if (!value(word, "--keys", event.keys)) return false;
    return addEvent(event);
  }

  bool out(const char* word) {
    const char* text = nullptr;
    if (!value(word, "--out", text)) return false;
    if (outGiven) return fail(error, errorSize, "--out given more than once", "");
    if (*text == '\0') return fail(error, errorSize, "--out needs a file name", "");
    outGiven = true;
    options.outPath = text;
    return true;
  }

  bool collection(const char* word) {
    if (*word == '\0') return fail(error, errorSize, "the collection path is empty", "");
    if (options.collectionPath != nullptr) {
      return fail(error, errorSize, "more than one collection path: '%s' and '%s'",
                  options.collectionPath, word);
    }
    options.collectionPath = word;
    return true;
  }
};

// "--name" or "--name=value".
bool isOption(const char* word, const char* name) {
  const std::size_t length = std::strlen(name);
  return std::strncmp(word, name, length) == 0 && (word[length] == '\0' || word[length] == '=');
}

}  // namespace

int RenderOptions::scriptFrameCount() const {
  int frames = 0;
  for (int i = 0; i < eventCount; ++i) {
    frames += events[i].kind == RenderEventKind::kKeys
                  ? static_cast<int>(std::strlen(events[i].keys))
                  : 1;
  }
  return frames;
}

ParseOutcome parseRenderArguments(int argc, const char* const* argv, RenderOptions& options,
                                  char* error, std::size_t errorSize) {
  options = RenderOptions();
  if (errorSize > 0) error[0] = '\0';
  Parser parser{argc, argv, options, error, errorSize};
  bool optionsEnded = false;
  for (; parser.index < argc; ++parser.index) {
    const char* word = argv[parser.index];
    bool ok = true;
    if (optionsEnded || word[0] != '-' || word[1] == '\0') {
      ok = parser.collection(word);
    } else if (std::strcmp(word, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
      return ParseOutcome::kHelp;
    } else if (std::strcmp(word, "--frames") == 0) {
      options.frames = true;
    } else if (isOption(word, "--keys")) {
      ok = parser.keys(word);
    } else if (isOption(word, "--orbit")) {
      ok = parser.drag(word, "--orbit", RenderEventKind::kOrbit);
    } else if (isOption(word, "--pan")) {
      ok = parser.drag(word, "--pan", RenderEventKind::kPan);
    } else if (isOption(word, "--zoom")) {
      ok = parser.zoom(word);
    } else if (isOption(word, "--out")) {
      ok = parser.out(word);
    } else {
      ok = fail(error, errorSize, "unknown option '%s' (see --help)", word);
    }
    if (!ok) return ParseOutcome::kError;
  }
  return ParseOutcome::kRender;
}

const char* renderUsage() {
  return "Usage: quadrivue-render [OPTIONS] [COLLECTION]\n"
         "Renders the viewer's 800 x 600 view of a collection file to PNG, with the\n"
         "viewer's drawing, in a private X server of its own. The console report goes\n"
         "to standard output exactly as the viewer writes it for the same events.\n"
         "\n"
         "  COLLECTION        collection file (default tovTrans1A.txt in the working\n"
         "                    directory; when that is missing the figure is drawn\n"
         "                    untransformed, as the viewer does)\n"
         "  --keys KEYS       key presses, one per character, with the viewer's keys\n"
         "  --orbit DX,DY     left-button drag by DX,DY pixels (x right, y down)\n"
         "  --pan DX,DY       middle-button drag by DX,DY pixels\n"
         "  --zoom PERCENT    right-button drag upward: PERCENT of the way to the\n"
         "                    target (negative moves away)\n"
         "  --out FILE        the PNG to write (default quadrivue.png)\n"
         "  --frames          write FILE-000.png for the start and one numbered PNG\n"
         "                    after every key and every drag, instead of FILE\n"
         "  --help            this text\n"
         "\n"
         "--keys, --orbit, --pan and --zoom may be repeated; they act in the order given.\n";
}

bool numberedFramePath(const char* outPath, int number, int frameCount, char* path,
                       std::size_t size) {
  std::size_t stem = std::strlen(outPath);
  if (stem >= 4 && std::strcmp(outPath + stem - 4, ".png") == 0) stem -= 4;
  int digits = 1;
  for (int n = frameCount; n >= 10; n /= 10) ++digits;
  if (digits < 3) digits = 3;
  const int written =
      std::snprintf(path, size, "%.*s-%0*d.png", static_cast<int>(stem), outPath, digits, number);
  return written >= 0 && static_cast<std::size_t>(written) < size;
}
