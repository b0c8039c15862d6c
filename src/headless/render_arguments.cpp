/*
 * Turns the renderer's command line into RenderOptions, or into a help, version or error outcome.
 * prepareWords first rewrites the words so that CLI11 reads empty values and flags as wanted here;
 * parseWords then runs CLI11, whose callbacks fill the options and append the script's events in
 * the order given. A callback rejects a value by throwing BadArgument, which parseWords turns into
 * the error text. Rules that involve several options are checked only after all words are read,
 * since options may come in any order. The help text is built from the same option definitions.
 */
#include "headless/render_arguments.h"
#include "affine/quoted_name.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/shared_facts.h"

namespace {

// A GIF's frames last whole hundredths of a second, and players show those
// shorter than two hundredths slower, as if they lasted ten.
constexpr int kMaxFps = 120;
// A frame at 50 a second lasts exactly two hundredths; at 60 it would last about 1.7, below what
// players honour.
constexpr int kMaxGifFps = 50;
// A tube far wider than any scene is no tube; the bound keeps the float finite.
constexpr double kMaxTubeRadius = 1000000.0;

// A 3200 x 2400 picture at most: a printed page at 300 dots an inch, a
// screen of today twice over.
constexpr int kMaxScale = 4;

// Thrown from an option's callback; the message is the whole error line.
struct BadArgument {
  // It is no CLI::ParseError, so parseWords needs a separate catch for it.
  std::string message;
};

// What the options' callbacks gather besides the options themselves.
struct Gathered {
  // A reference to the caller's options: the callbacks write straight through it, so an error can
  // leave them partly filled.
  RenderOptions& options;
  // Takes every positional word, not just one, so that checkCollections can name two of them in
  // its error.
  std::vector<std::string> collections;
  // The given flags exist because the matching options have plain values, from which a repeated
  // option could not be told apart from a first one.
  bool fpsGiven = false;
  bool scaleGiven = false;
  bool tubeGiven = false;
  bool lineWidthGiven = false;
  bool version = false;
};

// Shared by prepareOptionWord and checkExtras, so that a flag with a value and a name that does
// not exist are reported alike.
std::string unknownOption(const std::string& word) {
  return "unknown option " + quotedWord(word) + " (see --help)";
}

// Reads a whole decimal number that fills all of `text` and lies from `low` to `high`. `value` is
// written only on success, so a default in it survives a failure. "+5" gives 5, while "+-5", " 5"
// and "5x" are refused.
bool parseInt(const std::string& text, int& value, long low = -kMaxDragPixels,
              long high = kMaxDragPixels) {
  // strtol alone would take blanks and a leading '+' in odd places.
  const std::size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // Requires a digit right after the optional sign; this also refuses an empty word and a lone
  // "-".
  if (first >= text.size() || text[first] < '0' || text[first] > '9') return false;
  errno = 0;
  char* stop = nullptr;
  const long parsed = std::strtol(text.c_str(), &stop, 10);
  // errno catches numbers too large for a long, which strtol would otherwise return as its nearest
  // limit. The range test comes before the cast, so the cast to int loses nothing as long as the
  // bounds fit an int.
  if (*stop != '\0' || errno != 0 || parsed < low || parsed > high) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

// Splits at the first comma: "10,-5" gives x = 10 and y = -5. In "1,2,3" the second part is "2,3",
// which parseInt refuses. `x` may already be written when the second part fails, so callers must
// drop both on false.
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
    // Renames the heading of the positional arguments in the help text.
    label("Positionals", "Arguments");
  }

  // A fixed text: the program name that CLI11 passes in plays no part, and a change to the
  // positional arguments has to be made here too.
  std::string make_usage(const CLI::App* /*app*/, std::string /*name*/) const override {
    return "Usage: quadrivue-render [OPTIONS] [COLLECTION]\n";
  }

  // A value's name alone: no "Needs:" and the like after it.
  std::string make_option_opts(const CLI::Option* option) const override {
    // Flags have a type size of 0 and so no value name to show.
    if (option->get_positional() || option->get_type_size() == 0) return std::string();
    return " " + option->get_type_name();
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return make_usage(app, std::move(name)) + "\n" + make_description(app) + make_positionals(app) +
           make_groups(app, mode) + "\n" + make_footer(app);
  }
};

// The script's events, in the command line's order.

void addKeys(RenderOptions& options, const std::string& text) {
  RenderEvent event;
  // `kind` stays at RenderEvent's default; the other event functions set theirs.
  event.keys = text;
  options.events.push_back(event);
}

void addDrag(RenderOptions& options, const char* name, RenderEventKind kind,
             const std::string& text) {
  RenderEvent event;
  event.kind = kind;
  // The event is appended only after both numbers are read, so a bad value leaves the script
  // without a half-filled event.
  if (!parsePair(text, event.dx, event.dy)) {
    throw BadArgument{std::string(name) + " expects DX,DY in pixels, not " + quotedWord(text)};
  }
  options.events.push_back(event);
}

// Stores the percentage as a vertical drag: 50 becomes dy = -50, and -20 becomes dy = 20, which
// moves away from the target. dx is not touched.
void addZoom(RenderOptions& options, const std::string& text) {
  RenderEvent event;
  event.kind = RenderEventKind::kZoom;
  int percent = 0;
  if (!parseInt(text, percent)) {
    throw BadArgument{"--zoom expects a whole percentage, not " + quotedWord(text)};
  }
  // Upward on the screen is a negative y movement.
  event.dy = -percent;
  options.events.push_back(event);
}

// The outputs: every output option names one file, once.

void checkFileName(const std::string& name, bool given, const std::string& text) {
  // Repetition is checked before emptiness, so a second use with an empty name is reported as a
  // repeat.
  if (given) throw BadArgument{name + " given more than once"};
  if (text.empty()) throw BadArgument{name + " needs a file name"};
}

void setOut(RenderOptions& options, const std::string& text) {
  // The separate outGiven flag is needed because outPath alone does not tell whether the user
  // named the file.
  checkFileName("--out", options.outGiven, text);
  options.outGiven = true;
  options.outPath = text;
}

// Each vector format may appear once, but different formats go together: --svg and --pdf add two
// entries, while a second --svg is refused.
void addVector(RenderOptions& options, VectorFormat format, const std::string& text) {
  const bool given =
      std::any_of(options.vectorOutputs.begin(), options.vectorOutputs.end(),
                  [format](const VectorOutput& output) { return output.format == format; });
  checkFileName(optionOf(format), given, text);
  options.vectorOutputs.push_back({format, text});
}

void setVideo(RenderOptions& options, const std::string& text) {
  checkFileName("--video", options.video.has_value(), text);
  // The container follows from the file name alone; no separate option selects it. options.video
  // is set only after the name is accepted.
  const std::optional<VideoContainer> container = videoContainerOf(text);
  if (!container) {
    throw BadArgument{"--video expects a file name ending in .mp4, .webm or .gif, not " +
                      quotedWord(text)};
  }
  options.video = VideoOutput{*container, text};
}

void setMesh(RenderOptions& options, const std::string& text) {
  checkFileName("--mesh", options.mesh.has_value(), text);
  // As with the video, the file name's ending selects the format.
  const std::optional<MeshFormat> format = meshFormatOf(text);
  if (!format) {
    throw BadArgument{"--mesh expects a file name ending in .stl, .obj, .glb or .3mf, not " +
                      quotedWord(text)};
  }
  options.mesh = MeshOutput{*format, text};
}

// `text`'s suffix from its last dot, in lower case: ".wav".
std::string lowerSuffix(const std::string& text) {
  // "Tune.WAV" gives ".wav" and a name without a dot gives an empty suffix. With a dot only in a
  // directory, as in "a.b/tune", the result is ".b/tune", which matches no expected ending.
  const std::size_t dot = text.rfind('.');
  std::string suffix = dot == std::string::npos ? "" : text.substr(dot);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix;
}

void setSound(RenderOptions& options, const std::string& text) {
  checkFileName("--sound", options.soundPath.has_value(), text);
  // Only the suffix is compared in lower case; the path is kept as typed.
  if (lowerSuffix(text) != ".wav") {
    throw BadArgument{"--sound expects a file name ending in .wav, not " + quotedWord(text)};
  }
  options.soundPath = text;
}

void setTactile(RenderOptions& options, const std::string& text) {
  checkFileName("--tactile", options.tactilePath.has_value(), text);
  if (lowerSuffix(text) != ".svg") {
    throw BadArgument{"--tactile expects a file name ending in .svg, not " + quotedWord(text)};
  }
  options.tactilePath = text;
}

void setLesson(RenderOptions& options, const std::string& text) {
  // Any file name that is not empty is taken, whatever its suffix.
  checkFileName("--lesson", options.lessonPath.has_value(), text);
  options.lessonPath = text;
}

void setDescribe(RenderOptions& options, const std::string& text) {
  checkFileName("--describe", options.describePath.has_value(), text);
  options.describePath = text;
}

// A decimal number, all of the word, finite and above 0.
void setTube(Gathered& gathered, const std::string& text) {
  if (gathered.tubeGiven) throw BadArgument{"--tube given more than once"};
  gathered.tubeGiven = true;
  // strtod alone would take blanks, signs, hexadecimal and "inf".
  const bool plain = !text.empty() &&
                     (std::isdigit(static_cast<unsigned char>(text[0])) != 0 || text[0] == '.') &&
                     text.find_first_not_of("0123456789.eE+-") == std::string::npos;
  errno = 0;
  char* stop = nullptr;
  const double radius = plain ? std::strtod(text.c_str(), &stop) : 0.0;
  // `!plain` has to come first: `stop` is still null when strtod was not called. Writing the lower
  // bound as !(radius > 0.0) would refuse a NaN too.
  if (!plain || *stop != '\0' || errno != 0 || !(radius > 0.0) || radius > kMaxTubeRadius) {
    throw BadArgument{"--tube expects a radius in scene units, above 0 and at most 1000000, not " +
                      quotedWord(text)};
  }
  gathered.options.tubeRadius = static_cast<float>(radius);
}

// A decimal number, all of the word, above 0 and at most 10: lines ten times
// as wide are bands, no longer lines.
void setLineWidth(Gathered& gathered, const std::string& text) {
  if (gathered.lineWidthGiven) throw BadArgument{"--line-width given more than once"};
  gathered.lineWidthGiven = true;
  const bool plain = !text.empty() &&
                     (std::isdigit(static_cast<unsigned char>(text[0])) != 0 || text[0] == '.') &&
                     text.find_first_not_of("0123456789.eE+-") == std::string::npos;
  errno = 0;
  char* stop = nullptr;
  const double factor = plain ? std::strtod(text.c_str(), &stop) : 0.0;
  // The order matters here too, because `stop` is null for a word that failed the first stage.
  if (!plain || *stop != '\0' || errno != 0 || !(factor > 0.0) || factor > 10.0) {
    throw BadArgument{"--line-width expects a factor above 0 and at most 10, not " +
                      quotedWord(text)};
  }
  gathered.options.lineWidth = static_cast<float>(factor);
}

// A decimal number, all of the word, above 0 and at most 10 m.
void setPrintSize(Gathered& gathered, const std::string& text) {
  // printSize is an optional, so its own state tells a repeat and no given flag is needed.
  if (gathered.options.printSize) throw BadArgument{"--print-size given more than once"};
  const bool plain = !text.empty() &&
                     (std::isdigit(static_cast<unsigned char>(text[0])) != 0 || text[0] == '.') &&
                     text.find_first_not_of("0123456789.eE+-") == std::string::npos;
  errno = 0;
  char* stop = nullptr;
  const double size = plain ? std::strtod(text.c_str(), &stop) : 0.0;
  // As in setTube, `!plain` guards the null `stop`. The bound of 10000 is in millimetres.
  if (!plain || *stop != '\0' || errno != 0 || !(size > 0.0) || size > 10000.0) {
    throw BadArgument{"--print-size expects millimetres above 0 and at most 10000, not " +
                      quotedWord(text)};
  }
  gathered.options.printSize = size;
}

// Sets the rate within the general limit only. The lower GIF limit waits for checkGifRate, as
// --fps may come before --video.
void setFps(Gathered& gathered, const std::string& text) {
  if (gathered.fpsGiven) throw BadArgument{"--fps given more than once"};
  gathered.fpsGiven = true;
  if (!parseInt(text, gathered.options.fps, 1, kMaxFps)) {
    throw BadArgument{"--fps expects a whole number from 1 to " + std::to_string(kMaxFps) +
                      ", not " + quotedWord(text)};
  }
}

void setScale(Gathered& gathered, const std::string& text) {
  if (gathered.scaleGiven) throw BadArgument{"--scale given more than once"};
  gathered.scaleGiven = true;
  // parseInt leaves the default scale in place when it fails, and the range keeps out 0 and
  // negative factors.
  if (!parseInt(text, gathered.options.scale, 1, kMaxScale)) {
    throw BadArgument{"--scale expects a whole number from 1 to " + std::to_string(kMaxScale) +
                      ", not " + quotedWord(text)};
  }
}

// The command line's options, each with its meaning for --help. Values run
// their callbacks as they are parsed, so the script keeps the command line's
// order.

template <typename Callback>
CLI::Option* addValue(CLI::App& app, const char* name, const char* valueName,
                      const std::string& description, Callback callback) {
  // trigger_on_parse makes CLI11 call back at each occurrence instead of once after the whole
  // line. Without it "--keys a --orbit 5,0 --keys b" could not keep its order, and the setters
  // could not report repeats in their own words.
  return app.add_option_function<std::string>(name, callback, description)
      ->type_name(valueName)
      ->trigger_on_parse();
}

// Sets the help layout and the texts around the option list; the options themselves are added by
// the two functions that follow.
void describe(CLI::App& app) {
  app.formatter(std::make_shared<RenderHelpFormatter>());
  // Unknown words are collected instead of refused by CLI11, so that checkExtras can report them
  // in this program's wording.
  app.allow_extras();
  app.description("Renders the viewer's " + std::to_string(kWindowWidth) + " x " +
                  std::to_string(kWindowHeight) +
                  " view of a collection file to PNG, SVG, PDF,\n"
                  "EPS, video or a 3-D mesh, with the viewer's drawing, in a private X server\n"
                  "of its own.\n"
                  "The console report goes to standard output exactly as the viewer writes it\n"
                  "for the same events.");
  app.footer("--keys, --orbit, --pan and --zoom may be repeated; they act in the order given.");
}

// The callbacks capture the options by reference, so `gathered` and the options behind it must
// outlive every parse with `app`.
void addScriptOptions(CLI::App& app, Gathered& gathered) {
  RenderOptions& options = gathered.options;
  app.add_option("COLLECTION", gathered.collections,
                 std::string("collection file (default ") + kCollectionFileName +
                     " in the working\n"
                     "directory; when that is missing the figure is drawn\n"
                     "untransformed, as the viewer does)");
  addValue(app, "--keys", "KEYS", "key presses, one per character, with the viewer's keys",
           [&options](const std::string& text) { addKeys(options, text); });
  addValue(app, "--orbit", "DX,DY", "left-button drag by DX,DY pixels (x right, y down)",
           [&options](const std::string& text) {
             addDrag(options, "--orbit", RenderEventKind::kOrbit, text);
           });
  addValue(app, "--pan", "DX,DY", "middle-button drag by DX,DY pixels",
           [&options](const std::string& text) {
             addDrag(options, "--pan", RenderEventKind::kPan, text);
           });
  addValue(app, "--zoom", "PERCENT",
           "right-button drag upward: PERCENT of the way to the\n"
           "target (negative moves away)",
           [&options](const std::string& text) { addZoom(options, text); });
}

// `format` is captured by value, since this parameter is gone by the time the callback runs;
// `options` belongs to the caller and is captured by reference.
void addVectorOption(CLI::App& app, RenderOptions& options, VectorFormat format,
                     const char* description) {
  addValue(app, optionOf(format), "FILE", description,
           [&options, format](const std::string& text) { addVector(options, format, text); });
}

void addOutputOptions(CLI::App& app, Gathered& gathered) {
  RenderOptions& options = gathered.options;
  addValue(app, "--out", "FILE",
           "the PNG to write (default quadrivue.png, which is\n"
           "written when no other output is asked for)",
           [&options](const std::string& text) { setOut(options, text); });
  app.add_flag("--frames", options.frames,
               "write FILE-000.png for the start and one numbered PNG\n"
               "after every key and every drag, instead of FILE");
  addVectorOption(app, options, VectorFormat::kSvg, "the last frame as an SVG drawing");
  addVectorOption(app, options, VectorFormat::kPdf, "the last frame as a one-page PDF");
  addVectorOption(app, options, VectorFormat::kEps, "the last frame as Encapsulated PostScript");
  // The returned pointer is kept so that --fps can be tied to this option below.
  CLI::Option* video = addValue(app, "--video", "FILE",
                                "every frame as a video: .mp4 (H.264), .webm (VP9)\n"
                                "or .gif (the viewer's colours exactly, looping)",
                                [&options](const std::string& text) { setVideo(options, text); });
  // needs() makes CLI11 refuse --fps without --video, wherever the two stand on the line. The
  // error then arrives in parseWords as a CLI::ParseError.
  addValue(app, "--fps", "N",
           "video frames per second, 1 to 120 (default 10;\nat most 50 for a GIF)",
           [&gathered](const std::string& text) { setFps(gathered, text); })
      ->needs(video);
  // Kept for the three options below that make sense only with a mesh: --tube, --print-size and
  // --base.
  CLI::Option* mesh = addValue(app, "--mesh", "FILE",
                               "the last frame in 3-D, every line a tube: .stl\n"
                               "(binary), .obj (with its colours in FILE's .mtl)\n"
                               ".glb (glTF 2.0, a material per colour) or .3mf\n"
                               "(millimetres, its colours as base materials)",
                               [&options](const std::string& text) { setMesh(options, text); });
  addValue(app, "--tube", "R",
           "the mesh's tube radius in scene units (default a\n"
           "200th of the mesh's size: 1 mm thick tubes on a\n"
           "print 10 cm across); in millimetres with --print-size",
           [&gathered](const std::string& text) { setTube(gathered, text); })
      ->needs(mesh);
  addValue(app, "--print-size", "MM",
           "the mesh's largest side in millimetres (100 for a\n"
           "print 10 cm across), above 0 and at most 10000: STL\n"
           "and OBJ in millimetres, glTF in metres; a 3MF is\n"
           "100 mm across without it",
           [&gathered](const std::string& text) { setPrintSize(gathered, text); })
      ->needs(mesh);
  // Flags are bound straight to their bool and have no callback, so repeating one is not refused
  // by the code here.
  app.add_flag("--base", options.base,
               "a flat plate under the mesh (z up), joined to its\n"
               "lowest point, to stand on a printer's bed")
      ->needs(mesh);
  addValue(app, "--sound", "FILE",
           "the last frame's cage as sound, a WAV (16-bit stereo):\n"
           "strip by strip, each vertex a tone, higher on the\n"
           "screen higher, panned by its place left to right,\n"
           "a click between strips",
           [&options](const std::string& text) { setSound(options, text); });
  addValue(app, "--describe", "FILE",
           "the last frame in words, UTF-8 text: the cage and\n"
           "where it lies on the screen and against the axes,\n"
           "the q axis, the guides, the step, the projection\n"
           "vector, and what the last key or drag changed",
           [&options](const std::string& text) { setDescribe(options, text); });
  addValue(app, "--tactile", "FILE",
           "the last frame for swell paper and embossers, an SVG\n"
           "of an A4 page in landscape: the cage and the axes\n"
           "in lines 1 mm wide and more, each strip's start a\n"
           "dot, the axes labelled x, y, z and q in print and\n"
           "in Braille; no grid",
           [&options](const std::string& text) { setTactile(options, text); });
  // The window size is put into the text from the shared constants, so the help follows them when
  // they change.
  addValue(app, "--scale", "N",
           "PNGs, frames and videos N times as large (N x " + std::to_string(kWindowWidth) +
               " by\nN x " + std::to_string(kWindowHeight) +
               ", lines N times as wide), 1 to 4 (default 1);\n"
               "drawings (SVG, PDF, EPS) are the same at every scale",
           [&gathered](const std::string& text) { setScale(gathered, text); });
  app.add_flag("--provenance", options.provenance,
               "name the collection, the events and the step in each\n"
               "file: SVG metadata, PDF Info, PNG text, glTF asset\n"
               "extras, the video's title (MP4, WebM) or comment (GIF),\n"
               "EPS and OBJ comments, the STL header, 3MF metadata");
  app.add_flag("--transparent", options.transparent,
               "no background: the PNG's white transparent, the\n"
               "drawings (SVG, PDF, EPS) without their white page");
  app.add_flag("--crop", options.crop,
               "every picture (PNG, SVG, PDF, EPS) cut tight to its\n"
               "ink with a margin of 8 pixels (points)");
  app.add_flag("--labels", options.labels,
               "the axes' names (x, y, z, q) at their arrowheads: text\n"
               "in the SVG, PDF and EPS, drawn in the PNG and video");
  addValue(app, "--line-width", "F",
           "every line F times as wide, in every picture (above 0,\n"
           "at most 10; default 1)",
           [&gathered](const std::string& text) { setLineWidth(gathered, text); });
  addValue(app, "--lesson", "FILE",
           "the steps of a lesson file (docs/lesson-format.md) in\n"
           "place of a collection: one PNG (--out), SVG or EPS a\n"
           "step, numbered as --frames numbers frames, and --pdf\n"
           "a handout of one page a step, its picture and text",
           [&options](const std::string& text) { setLesson(options, text); });
  app.set_help_flag("-h,--help", "this text");
  // Only recorded here; parseRenderArguments acts on it once the whole line has been parsed.
  app.add_flag("--version", gathered.version, "the version number");
}

// Used for parsing and for the help text alike, so the two cannot drift apart.
void defineOptions(CLI::App& app, Gathered& gathered) {
  describe(app);
  addScriptOptions(app, gathered);
  addOutputOptions(app, gathered);
}

// The words as CLI11 is to read them. CLI11 would take the word after
// "--keys=" as the value and let "--frames=true" set the flag; here an empty
// value after '=' stays empty, a flag takes no value, and a value option that
// ends the line is reported by its name. Which names take a value is CLI11's
// to say.

const CLI::Option* optionNamed(const CLI::App& app, const std::string& name) {
  // The leading dash is required because CLI11 also finds positionals by their bare name: a file
  // called "COLLECTION" must not pass for an option. A lone "-" is no option either.
  return name.size() > 1 && name[0] == '-' ? app.get_option_no_throw(name) : nullptr;
}

// One word before the end of the options; `valueNext` says whether the word
// after it is its value.
bool prepareOptionWord(const CLI::App& app, const std::string& word,
                       std::vector<std::string>& words, bool& valueNext, std::string& error) {
  // Without a '=' find gives npos and substr returns the whole word, so equal sizes mean that no
  // value is attached.
  const std::string name = word.substr(0, word.find('='));
  const bool withValue = name.size() < word.size();
  const CLI::Option* option = optionNamed(app, name);
  // Above 0 for options that take a value, 0 for flags.
  if (option != nullptr && option->get_items_expected_max() > 0) {
    valueNext = !withValue;
    // "--keys=" becomes the two words "--keys" and "", so that CLI11 gets an empty value instead
    // of taking the next word. "--keys=ab" is passed on whole.
    if (withValue && word.size() == name.size() + 1) {
      words.push_back(name);
      words.emplace_back();
      return true;
    }
  } else if (option != nullptr && withValue) {
    // Names the whole word, as in "--frames=true", not just the flag. An unknown name with a value
    // does not come here; it is passed on and ends up among the extras.
    error = unknownOption(word);
    return false;
  }
  words.push_back(word);
  return true;
}

// Walks the words after the program name with two states: the next word is a value, or the options
// have ended. In both states a word is copied unexamined, so a key script such as "--keys -=" is
// not mistaken for an option.
bool prepareWords(const CLI::App& app, int argc, const char* const* argv,
                  std::vector<std::string>& words, std::string& error) {
  bool valueNext = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Tested before "--", so a "--" that stands where a value is due counts as that value and does
    // not end the options.
    if (valueNext || optionsEnded) {
      valueNext = false;
      words.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
      words.push_back(word);
    } else if (!prepareOptionWord(app, word, words, valueNext, error)) {
      return false;
    }
  }
  // The line ended while a value was due. The option's name was the last word pushed, so
  // words.back() names it.
  if (valueNext) {
    error = "option " + words.back() + " needs a value";
    return false;
  }
  return true;
}

// CLI11's own reading of the words; kRender when it found nothing wrong.
ParseOutcome parseWords(CLI::App& app, std::vector<std::string> words, std::string& error) {
  // CLI11 takes a vector of words last first, as it pops them off the back.
  std::reverse(words.begin(), words.end());
  // The order of the handlers matters: CallForHelp derives from ParseError, so it must be caught
  // first or a request for help would be reported as an error.
  try {
    app.parse(words);
  } catch (const BadArgument& bad) {
    error = bad.message;
    return ParseOutcome::kError;
  } catch (const CLI::CallForHelp&) {
    return ParseOutcome::kHelp;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return ParseOutcome::kError;
  }
  return ParseOutcome::kRender;
}

// What is checked once every word is read.

bool checkExtras(const CLI::App& app, std::string& error) {
  // Stops at the first unknown word, so one error line is produced even when several words are
  // wrong.
  for (const std::string& word : app.remaining()) {
    // CLI11 keeps the "--" that ends the options among the extras.
    if (word != "--") {
      error = unknownOption(word);
      return false;
    }
  }
  return true;
}

bool checkCollections(const std::vector<std::string>& collections, std::string& error) {
  // Tested before the count, so an empty path is reported as such even when a second path is
  // given.
  if (std::find(collections.begin(), collections.end(), "") != collections.end()) {
    error = "the collection path is empty";
    return false;
  }
  if (collections.size() > 1) {
    error = "more than one collection path: " + quotedWord(collections[0]) + " and " +
            quotedWord(collections[1]);
    return false;
  }
  return true;
}

const char* eventOption(RenderEventKind kind) {
  switch (kind) {
    case RenderEventKind::kOrbit:
      return "--orbit";
    case RenderEventKind::kPan:
      return "--pan";
    case RenderEventKind::kZoom:
      return "--zoom";
    // Covers key events, the one kind that addKeys leaves at its default.
    default:
      return "--keys";
  }
}

// A lesson's steps hold their views, and each step makes pictures alone.
bool checkLesson(const Gathered& gathered, std::string& error) {
  const RenderOptions& options = gathered.options;
  // Without --lesson there is nothing to check.
  if (!options.lessonPath) return true;
  std::string other;
  if (!gathered.collections.empty()) {
    other = "a collection file";
  } else if (!options.events.empty()) {
    other = eventOption(options.events.front().kind);
  }
  if (!other.empty()) {
    error = "--lesson cannot go with " + other + ": the lesson's steps hold the views";
    return false;
  }
  // The first match in this order is reported, not the first on the command line. Options that
  // need --video or --mesh are not listed, because CLI11 has already refused them without their
  // partner.
  const std::vector<std::pair<bool, const char*>> outputs = {
      {options.frames, "--frames"},
      {options.video.has_value(), "--video"},
      {options.mesh.has_value(), "--mesh"},
      {options.soundPath.has_value(), "--sound"},
      {options.describePath.has_value(), "--describe"},
      {options.tactilePath.has_value(), "--tactile"},
      {options.provenance, "--provenance"}};
  for (const auto& [given, name] : outputs) {
    if (!given) continue;
    error = std::string("--lesson cannot go with ") + name +
            ": it writes a picture of each step (--out, --svg, --eps) and a handout (--pdf)";
    return false;
  }
  return true;
}

// Both the rate and the container must be known, which is why this runs after parsing. 50 passes
// for a GIF and 60 does not, while 60 is fine for MP4 and WebM.
bool checkGifRate(const RenderOptions& options, std::string& error) {
  if (options.video && options.video->container == VideoContainer::kGif &&
      options.fps > kMaxGifFps) {
    error = "--fps " + std::to_string(options.fps) +
            " is too fast for a GIF, whose players show at most " + std::to_string(kMaxGifFps) +
            " frames per second";
    return false;
  }
  return true;
}

}  // namespace

// Prepares the words, parses them, then applies the checks across options; the first failure ends
// the run through these steps with its text in `error`. On any outcome but kRender the contents of
// `options` should not be used, since callbacks may have run already.
ParseOutcome parseRenderArguments(int argc, const char* const* argv, RenderOptions& options,
                                  std::string& error) {
  // Clears what an earlier call left behind; the repeat checks and the event list rely on starting
  // empty.
  options = RenderOptions();
  error.clear();
  // Declared before `app`, so it is destroyed after it and the references in the callbacks stay
  // valid as long as `app` lives.
  Gathered gathered{options, {}};
  CLI::App app{"", "quadrivue-render"};
  defineOptions(app, gathered);
  std::vector<std::string> words;
  if (!prepareWords(app, argc, argv, words, error)) return ParseOutcome::kError;
  const ParseOutcome outcome = parseWords(app, std::move(words), error);
  if (outcome != ParseOutcome::kRender) return outcome;
  // Comes before the remaining checks, so --version answers even beside an unknown option. A bad
  // value has already ended in an error by then.
  if (gathered.version) return ParseOutcome::kVersion;
  // The checks run from left to right and stop at the first failure, so an unknown option is
  // reported ahead of a conflict between known ones.
  if (!checkExtras(app, error) || !checkCollections(gathered.collections, error) ||
      !checkGifRate(options, error) || !checkLesson(gathered, error)) {
    return ParseOutcome::kError;
  }
  // Without a collection argument collectionPath keeps the value it got from RenderOptions.
  if (!gathered.collections.empty()) options.collectionPath = gathered.collections[0];
  return ParseOutcome::kRender;
}

std::string renderUsage() {
  // The option definitions need a target to bind to; nothing is parsed here, so no callback writes
  // to it.
  RenderOptions unused;
  Gathered gathered{unused, {}};
  CLI::App app{"", "quadrivue-render"};
  defineOptions(app, gathered);
  return app.help();
}
