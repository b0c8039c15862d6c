#include "headless/render_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "app/shared_facts.h"
#include "headless/render_version.h"

namespace {

// A GIF's frames last whole hundredths of a second, and players show those
// shorter than two hundredths slower, as if they lasted ten.
constexpr int kMaxFps = 120;
constexpr int kMaxGifFps = 50;

// Thrown from an option's callback; the message is the whole error line.
struct BadArgument {
  std::string message;
};

std::string unknownOption(const std::string& word) {
  return "unknown option '" + word + "' (see --help)";
}

bool parseInt(const std::string& text, int& value, long low = -kMaxDragPixels,
              long high = kMaxDragPixels) {
  // strtol alone would take blanks and a leading '+' in odd places.
  const std::size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (first >= text.size() || text[first] < '0' || text[first] > '9') return false;
  errno = 0;
  char* stop = nullptr;
  const long parsed = std::strtol(text.c_str(), &stop, 10);
  if (*stop != '\0' || errno != 0 || parsed < low || parsed > high) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

bool parsePair(const std::string& text, int& x, int& y) {
  const std::size_t comma = text.find(',');
  return comma != std::string::npos && parseInt(text.substr(0, comma), x) &&
         parseInt(text.substr(comma + 1), y);
}

// The usage line first, as help2man and the usual --help layout expect, and
// the collection listed by its name alone.
class RenderHelpFormatter : public CLI::Formatter {
 public:
  RenderHelpFormatter() {
    column_width(20);
    label("Positionals", "Arguments");
  }

  std::string make_usage(const CLI::App*, std::string) const override {
    return "Usage: quadrivue-render [OPTIONS] [COLLECTION]\n";
  }

  // A value's name alone: no "Needs:" and the like after it.
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_positional() || option->get_type_size() == 0) return std::string();
    return " " + option->get_type_name();
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) +
           make_groups(app, mode) + "\n" + make_footer(app);
  }
};

const char* nameOf(VectorFormat format) {
  switch (format) {
    case VectorFormat::kPdf:
      return "--pdf";
    case VectorFormat::kEps:
      return "--eps";
    default:
      return "--svg";
  }
}

// The command line's options, each with its meaning for --help. Keys and
// drags run their callbacks as they are parsed, so the script keeps the
// command line's order.
class Parser {
 public:
  explicit Parser(RenderOptions& options) : options_(options) {
    app_.formatter(std::make_shared<RenderHelpFormatter>());
    app_.allow_extras();
    app_.description(
        "Renders the viewer's " + std::to_string(kWindowWidth) + " x " +
        std::to_string(kWindowHeight) +
        " view of a collection file to PNG, SVG, PDF,\n"
        "EPS or video, with the viewer's drawing, in a private X server of its own.\n"
        "The console report goes to standard output exactly as the viewer writes it\n"
        "for the same events.");
    app_.footer("--keys, --orbit, --pan and --zoom may be repeated; they act in the order given.");

    app_.add_option("COLLECTION", collections_,
                    std::string("collection file (default ") + kCollectionFileName +
                        " in the working\n"
                    "directory; when that is missing the figure is drawn\n"
                    "untransformed, as the viewer does)");
    value("--keys", "KEYS", "key presses, one per character, with the viewer's keys",
          [this](const std::string& text) { addKeys(text); });
    value("--orbit", "DX,DY", "left-button drag by DX,DY pixels (x right, y down)",
          [this](const std::string& text) { addDrag("--orbit", RenderEventKind::kOrbit, text); });
    value("--pan", "DX,DY", "middle-button drag by DX,DY pixels",
          [this](const std::string& text) { addDrag("--pan", RenderEventKind::kPan, text); });
    value("--zoom", "PERCENT",
          "right-button drag upward: PERCENT of the way to the\n"
          "target (negative moves away)",
          [this](const std::string& text) { addZoom(text); });
    value("--out", "FILE",
          "the PNG to write (default quadrivue.png, which is\n"
          "written when no other output is asked for)",
          [this](const std::string& text) { setOut(text); });
    app_.add_flag("--frames", options_.frames,
                  "write FILE-000.png for the start and one numbered PNG\n"
                  "after every key and every drag, instead of FILE");
    value("--svg", "FILE", "the last frame as an SVG drawing",
          [this](const std::string& text) { addVector(VectorFormat::kSvg, text); });
    value("--pdf", "FILE", "the last frame as a one-page PDF",
          [this](const std::string& text) { addVector(VectorFormat::kPdf, text); });
    value("--eps", "FILE", "the last frame as Encapsulated PostScript",
          [this](const std::string& text) { addVector(VectorFormat::kEps, text); });
    CLI::Option* video = value("--video", "FILE",
                               "every frame as a video: .mp4 (H.264), .webm (VP9)\n"
                               "or .gif (the viewer's colours exactly, looping)",
                               [this](const std::string& text) { setVideo(text); });
    value("--fps", "N", "video frames per second, 1 to 120 (default 10;\nat most 50 for a GIF)",
          [this](const std::string& text) { setFps(text); })
        ->needs(video);
    app_.set_help_flag("-h,--help", "this text");
    app_.add_flag("--version", version_, "the version number");
  }

  ParseOutcome parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string> words;
    if (!prepareWords(argc, argv, words, error)) return ParseOutcome::kError;
    // CLI11 takes a vector of words last first, as it pops them off the back.
    std::reverse(words.begin(), words.end());
    try {
      app_.parse(words);
    } catch (const BadArgument& bad) {
      error = bad.message;
      return ParseOutcome::kError;
    } catch (const CLI::CallForHelp&) {
      return ParseOutcome::kHelp;
    } catch (const CLI::ParseError& e) {
      error = e.what();
      return ParseOutcome::kError;
    }
    if (version_) return ParseOutcome::kVersion;
    for (const std::string& word : app_.remaining()) {
      // CLI11 keeps the "--" that ends the options among the extras.
      if (word != "--") {
        error = unknownOption(word);
        return ParseOutcome::kError;
      }
    }
    if (std::find(collections_.begin(), collections_.end(), "") != collections_.end()) {
      error = "the collection path is empty";
      return ParseOutcome::kError;
    }
    if (collections_.size() > 1) {
      error =
          "more than one collection path: '" + collections_[0] + "' and '" + collections_[1] + "'";
      return ParseOutcome::kError;
    }
    if (options_.video && options_.video->container == VideoContainer::kGif &&
        options_.fps > kMaxGifFps) {
      error = "--fps " + std::to_string(options_.fps) +
              " is too fast for a GIF, whose players show at most " + std::to_string(kMaxGifFps) +
              " frames per second";
      return ParseOutcome::kError;
    }
    if (!checkDistinctFiles(error)) return ParseOutcome::kError;
    if (!collections_.empty()) options_.collectionPath = collections_[0];
    return ParseOutcome::kRender;
  }

  std::string help() const { return app_.help(); }

 private:
  template <typename Callback>
  CLI::Option* value(const char* name, const char* valueName, const char* description,
                     Callback callback) {
    return app_.add_option_function<std::string>(name, callback, description)
        ->type_name(valueName)
        ->trigger_on_parse();
  }

  // The words as CLI11 is to read them. CLI11 would take the word after
  // "--keys=" as the value and let "--frames=true" set the flag; here an
  // empty value after '=' stays empty, a flag takes no value, and a value
  // option that ends the line is reported by its name. Which names take a
  // value is CLI11's to say.
  bool prepareWords(int argc, const char* const* argv, std::vector<std::string>& words,
                    std::string& error) const {
    bool valueNext = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
      const std::string word = argv[i];
      if (valueNext || optionsEnded) {
        valueNext = false;
        words.push_back(word);
        continue;
      }
      const std::string name = word.substr(0, word.find('='));
      const bool withValue = name.size() < word.size();
      const CLI::Option* option = name.size() > 1 && name[0] == '-'
                                      ? app_.get_option_no_throw(name)
                                      : nullptr;
      if (word == "--") {
        optionsEnded = true;
      } else if (option != nullptr && option->get_items_expected_max() > 0) {
        valueNext = !withValue;
        if (withValue && word.size() == name.size() + 1) {
          words.push_back(name);
          words.emplace_back();
          continue;
        }
      } else if (option != nullptr && withValue) {
        error = unknownOption(word);
        return false;
      }
      words.push_back(word);
    }
    if (valueNext) {
      error = "option " + words.back() + " needs a value";
      return false;
    }
    return true;
  }

  // Two outputs of one name would leave only the one renamed last.
  bool checkDistinctFiles(std::string& error) const {
    std::vector<std::pair<std::string, std::string>> files;
    if (options_.outGiven && !options_.frames) files.emplace_back("--out", options_.outPath);
    for (const VectorOutput& output : options_.vectorOutputs)
      files.emplace_back(nameOf(output.format), output.path);
    if (options_.video) files.emplace_back("--video", options_.video->path);
    for (std::size_t i = 0; i < files.size(); ++i) {
      for (std::size_t j = i + 1; j < files.size(); ++j) {
        if (files[i].second == files[j].second) {
          error = files[i].first + " and " + files[j].first + " name the same file " +
                  files[i].second;
          return false;
        }
      }
    }
    return true;
  }

  void addKeys(const std::string& text) {
    RenderEvent event;
    event.keys = text;
    options_.events.push_back(event);
  }

  void addDrag(const char* name, RenderEventKind kind, const std::string& text) {
    RenderEvent event;
    event.kind = kind;
    if (!parsePair(text, event.dx, event.dy)) {
      throw BadArgument{std::string(name) + " expects DX,DY in pixels, not '" + text + "'"};
    }
    options_.events.push_back(event);
  }

  void addZoom(const std::string& text) {
    RenderEvent event;
    event.kind = RenderEventKind::kZoom;
    int percent = 0;
    if (!parseInt(text, percent)) {
      throw BadArgument{"--zoom expects a whole percentage, not '" + text + "'"};
    }
    // Upward on the screen is a negative y movement.
    event.dy = -percent;
    options_.events.push_back(event);
  }

  // Every output option names one file, once.
  static void checkFileName(const std::string& name, bool given, const std::string& text) {
    if (given) throw BadArgument{name + " given more than once"};
    if (text.empty()) throw BadArgument{name + " needs a file name"};
  }

  void setOut(const std::string& text) {
    checkFileName("--out", options_.outGiven, text);
    options_.outGiven = true;
    options_.outPath = text;
  }

  void addVector(VectorFormat format, const std::string& text) {
    const bool given =
        std::any_of(options_.vectorOutputs.begin(), options_.vectorOutputs.end(),
                    [format](const VectorOutput& output) { return output.format == format; });
    checkFileName(nameOf(format), given, text);
    options_.vectorOutputs.push_back({format, text});
  }

  void setVideo(const std::string& text) {
    checkFileName("--video", options_.video.has_value(), text);
    const std::optional<VideoContainer> container = videoContainerOf(text);
    if (!container) {
      throw BadArgument{"--video expects a file name ending in .mp4, .webm or .gif, not '" + text +
                        "'"};
    }
    options_.video = VideoOutput{*container, text};
  }

  void setFps(const std::string& text) {
    if (fpsGiven_) throw BadArgument{"--fps given more than once"};
    fpsGiven_ = true;
    if (!parseInt(text, options_.fps, 1, kMaxFps)) {
      throw BadArgument{"--fps expects a whole number from 1 to " + std::to_string(kMaxFps) +
                        ", not '" + text + "'"};
    }
  }

  RenderOptions& options_;
  CLI::App app_{"", "quadrivue-render"};
  std::vector<std::string> collections_;
  bool fpsGiven_ = false;
  bool version_ = false;
};

}  // namespace

int RenderOptions::scriptFrameCount() const {
  int frames = 0;
  for (const RenderEvent& event : events) {
    frames += event.kind == RenderEventKind::kKeys
                  ? kFramesPerKey * static_cast<int>(event.keys.size())
                  : kFramesPerDrag;
  }
  return frames;
}

bool RenderOptions::writesPng() const {
  return outGiven || frames || (vectorOutputs.empty() && !video);
}

std::optional<VideoContainer> videoContainerOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "mp4") return VideoContainer::kMp4;
  if (extension == "webm") return VideoContainer::kWebm;
  if (extension == "gif") return VideoContainer::kGif;
  return {};
}

ParseOutcome parseRenderArguments(int argc, const char* const* argv, RenderOptions& options,
                                  std::string& error) {
  options = RenderOptions();
  error.clear();
  return Parser(options).parse(argc, argv, error);
}

std::string renderUsage() {
  RenderOptions unused;
  return Parser(unused).help();
}

std::string renderVersion() { return std::string("quadrivue-render ") + kQuadrivueVersion; }

std::string numberedFramePath(const std::string& outPath, int number, int frameCount) {
  std::size_t stem = outPath.size();
  if (stem >= 4 && outPath.compare(stem - 4, 4, ".png") == 0) stem -= 4;
  std::string digits = std::to_string(number);
  const std::size_t width = std::max<std::size_t>(3, std::to_string(frameCount).size());
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return outPath.substr(0, stem) + "-" + digits + ".png";
}
