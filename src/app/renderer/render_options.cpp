/*
 * Turns the command line into RenderOptions. parseRenderArguments resets the options and hands
 * them to a Parser, which first runs the words through prepareWords, then lets CLI11 read them.
 * Callbacks for keys and drags append events while CLI11 parses, and throw BadArgument for a bad
 * value, which Parser::parse turns into the error line. Help, version, unknown words and the
 * collection path are settled only after the whole line has been read. The other functions build
 * the usage and version texts and the names of numbered frames.
 */
#include "app/renderer/render_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/renderer/render_version.h"

namespace {

// Far beyond any drag on a screen, and small enough that the pointer's
// window coordinates stay ints.
constexpr long kMaxDragPixels = 1000000;

// Options that take a value. An option added in Parser belongs here or in kFlags too, since
// prepareWords decides from these lists how a word and its '=' are treated.
const char* const kValueOptions[] = {"--keys", "--orbit", "--pan", "--zoom", "--out"};
const char* const kFlags[] = {"--frames", "--help", "-h", "--version"};

// Thrown from an option's callback; the message is the whole error line.
struct BadArgument {
  std::string message;
};

// Compares whole names by content, so an abbreviation such as "--orb" does not match.
template <std::size_t N>
bool isOneOf(const std::string& name, const char* const (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string unknownOption(const std::string& word) {
  return "unknown option '" + word + "' (see --help)";
}

// Accepts an optional sign and decimal digits only, within kMaxDragPixels either way; value is
// left alone on failure. "+5" gives 5, while "", "-", " 5" and "12x" are refused.
bool parseInt(const std::string& text, int& value) {
  // strtol alone would take blanks and a leading '+' in odd places.
  const std::size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (first >= text.size() || text[first] < '0' || text[first] > '9') return false;
  // strtol reports overflow only through errno, which it does not clear on success.
  errno = 0;
  char* stop = nullptr;
  const long parsed = std::strtol(text.c_str(), &stop, 10);
  if (*stop != '\0' || errno != 0 || parsed < -kMaxDragPixels || parsed > kMaxDragPixels) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

// "10,-5" gives x 10 and y -5. "1,2,3" fails, because the text after the first comma is "2,3".
// When only the second number is bad, x has already been set.
bool parsePair(const std::string& text, int& x, int& y) {
  const std::size_t comma = text.find(',');
  return comma != std::string::npos && parseInt(text.substr(0, comma), x) &&
         parseInt(text.substr(comma + 1), y);
}

// The words as CLI11 is to read them. CLI11 would take the word after
// "--keys=" as the value and let "--frames=1" set the flag; here an empty
// value after '=' stays empty, a flag takes no value, and a value option that
// ends the line is reported by its name.
bool prepareWords(int argc, const char* const* argv, std::vector<std::string>& words,
                  std::string& error) {
  bool valueNext = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // A word in a value's place is taken as it stands, so "--keys --" makes "--" the keys and does
    // not end the options. After a real "--" the words pass unchecked.
    if (valueNext || optionsEnded) {
      valueNext = false;
      words.push_back(word);
      continue;
    }
    // Without '=' find gives npos and the name is the whole word, which makes withValue false.
    const std::string name = word.substr(0, word.find('='));
    const bool withValue = name.size() < word.size();
    if (word == "--") {
      optionsEnded = true;
    } else if (isOneOf(name, kValueOptions)) {
      valueNext = !withValue;
      // "--keys=" becomes two words, "--keys" and an empty one.
      if (withValue && word.size() == name.size() + 1) {
        words.push_back(name);
        words.emplace_back();
        continue;
      }
    } else if (withValue && isOneOf(name, kFlags)) {
      error = unknownOption(word);
      return false;
    }
    words.push_back(word);
  }
  // valueNext is still set only if the last word pushed was a value option without '=', so
  // words.back() is its name.
  if (valueNext) {
    error = "option " + words.back() + " needs a value";
    return false;
  }
  return true;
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

  // An empty text for a positional drops the type and default notes that CLI11 would print after
  // its name.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_positional() ? std::string() : CLI::Formatter::make_option_opts(option);
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) +
           make_groups(app, mode) + "\n" + make_footer(app);
  }
};

// The command line's options, each with its meaning for --help. Keys and
// drags run their callbacks as they are parsed, so the script keeps the
// command line's order.
class Parser {
 public:
  explicit Parser(RenderOptions& options) : options_(options) {
    app_.formatter(std::make_shared<RenderHelpFormatter>());
    // Removes CLI11's built-in help flag; -h and --help are added below as a plain flag, reported
    // as kHelp.
    app_.set_help_flag();
    // Unknown words are collected rather than thrown, so that parse can report them in its own
    // wording.
    app_.allow_extras();
    app_.description(
        "Renders the viewer's 800 x 600 view of a collection file to PNG, with the\n"
        "viewer's drawing, in a private X server of its own. The console report goes\n"
        "to standard output exactly as the viewer writes it for the same events.");
    app_.footer("--keys, --orbit, --pan and --zoom may be repeated; they act in the order given.");

    // Bound to a vector so that a second path is accepted here and can be named in the error.
    app_.add_option("COLLECTION", collections_,
                    "collection file (default tovTrans1A.txt in the working\n"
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
    value("--out", "FILE", "the PNG to write (default quadrivue.png)",
          [this](const std::string& text) { setOut(text); });
    app_.add_flag("--frames", options_.frames,
                  "write FILE-000.png for the start and one numbered PNG\n"
                  "after every key and every drag, instead of FILE");
    app_.add_flag("-h,--help", help_, "this text");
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
    } catch (const CLI::ParseError& e) {
      error = e.what();
      return ParseOutcome::kError;
    }
    // Help wins over version, and both over unknown words and bad collection paths: "--help
    // --bogus" gives kHelp. A bad value has already failed during parsing, so "--orbit x --help"
    // gives kError.
    if (help_) return ParseOutcome::kHelp;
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
    if (!collections_.empty()) options_.collectionPath = collections_[0];
    return ParseOutcome::kRender;
  }

  std::string help() const { return app_.help(); }

 private:
  template <typename Callback>
  void value(const char* name, const char* valueName, const char* description, Callback callback) {
    app_.add_option_function<std::string>(name, callback, description)
        ->type_name(valueName)
        ->trigger_on_parse();
  }

  void addKeys(const std::string& text) {
    // The kind is left at its default, kKeys.
    RenderEvent event;
    event.keys = text;
    options_.events.push_back(event);
  }

  void addDrag(const char* name, RenderEventKind kind, const std::string& text) {
    RenderEvent event;
    event.kind = kind;
    if (!parsePair(text, event.dx, event.dy)) {
      // Leaves CLI11's parse at once; events added by earlier options stay in options_, which
      // matters to a caller that reads them after kError.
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

  void setOut(const std::string& text) {
    // A flag, not a comparison with the default name, so a second --out is refused even when it
    // repeats the first or the default.
    if (outGiven_) throw BadArgument{"--out given more than once"};
    if (text.empty()) throw BadArgument{"--out needs a file name"};
    outGiven_ = true;
    options_.outPath = text;
  }

  RenderOptions& options_;
  CLI::App app_{"", "quadrivue-render"};
  std::vector<std::string> collections_;
  bool outGiven_ = false;
  bool help_ = false;
  bool version_ = false;
};

}  // namespace

// Keys "abc" and one orbit give 4. A keys event with no characters adds none.
int RenderOptions::scriptFrameCount() const {
  int frames = 0;
  for (const RenderEvent& event : events) {
    frames += event.kind == RenderEventKind::kKeys ? static_cast<int>(event.keys.size()) : 1;
  }
  return frames;
}

ParseOutcome parseRenderArguments(int argc, const char* const* argv, RenderOptions& options,
                                  std::string& error) {
  // Clears what an earlier call left, so events do not pile up when the same object is used again.
  options = RenderOptions();
  error.clear();
  return Parser(options).parse(argc, argv, error);
}

std::string renderUsage() {
  // Parser binds its options to a RenderOptions by reference, so one is needed even though nothing
  // is parsed.
  RenderOptions unused;
  return Parser(unused).help();
}

std::string renderVersion() { return std::string("quadrivue-render ") + kQuadrivueVersion; }

// "out.png" or "out" with number 7 of 12 gives "out-007.png"; with a frameCount of 1500 the width
// is 4 and the name "out-0007.png". The suffix match is case-sensitive, so "out.PNG" gives
// "out.PNG-007.png".
std::string numberedFramePath(const std::string& outPath, int number, int frameCount) {
  std::size_t stem = outPath.size();
  if (stem >= 4 && outPath.compare(stem - 4, 4, ".png") == 0) stem -= 4;
  std::string digits = std::to_string(number);
  const std::size_t width = std::max<std::size_t>(3, std::to_string(frameCount).size());
  // The guard keeps the unsigned subtraction from wrapping when the number is wider than the
  // padding.
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return outPath.substr(0, stem) + "-" + digits + ".png";
}
