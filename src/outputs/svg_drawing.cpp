#include "outputs/svg_drawing.h"

#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "outputs/ink_box.h"

namespace {

const char* const kSvgNamespace = "http://www.w3.org/2000/svg";
const char* const kInkscapeNamespace = "http://www.inkscape.org/namespaces/inkscape";

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

int byteOf(float v) {
  const double clamped = std::min(1.0, std::max(0.0, static_cast<double>(v)));
  return static_cast<int>(std::lround(clamped * 255.0));
}

std::string widthText(float width) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(width));
  return text;
}

// What a path's attributes are, as name and value, in the order written.
using Attributes = std::map<std::string, std::string>;

Attributes attributesOf(const PlanRun& run) {
  if (run.filled) return {{"fill", svgColour(run.colour)}, {"stroke", "none"}};
  return {
      {"fill", "none"}, {"stroke", svgColour(run.colour)}, {"stroke-width", widthText(run.width)}};
}

// The attributes that every run of the layer has alike.
Attributes shared(const PlanLayer& layer) {
  if (layer.runs.empty()) return {};
  Attributes common = attributesOf(layer.runs.front());
  for (const PlanRun& run : layer.runs) {
    const Attributes own = attributesOf(run);
    for (auto it = common.begin(); it != common.end();) {
      const auto found = own.find(it->first);
      it = found == own.end() || found->second != it->second ? common.erase(it) : std::next(it);
    }
  }
  return common;
}

// libxml2 says on standard error what failed ("I/O error : No space left
// on device"), before the renderer's own line says it again; while the
// document is written its errors go nowhere, and the writer's line says why.
class LibxmlErrorsSilenced {
 public:
  LibxmlErrorsSilenced() : handler_(xmlStructuredError), context_(xmlStructuredErrorContext) {
    // Generic, so that it fits libxml2's handler whether its error is const
    // (2.12 and later) or not.
    const xmlStructuredErrorFunc ignore = [](void*, auto) {};
    xmlSetStructuredErrorFunc(nullptr, ignore);
  }
  ~LibxmlErrorsSilenced() { xmlSetStructuredErrorFunc(context_, handler_); }
  LibxmlErrorsSilenced(const LibxmlErrorsSilenced&) = delete;
  LibxmlErrorsSilenced& operator=(const LibxmlErrorsSilenced&) = delete;

 private:
  xmlStructuredErrorFunc handler_;
  void* context_;
};

// Where libxml2's output buffer writes: the stream, with the errno of the
// first write that failed.
struct Sink {
  std::FILE* stream;
  int failedWith = 0;
};

int writeToSink(void* context, const char* buffer, int length) {
  auto* sink = static_cast<Sink*>(context);
  const std::size_t size = static_cast<std::size_t>(length);
  if (std::fwrite(buffer, 1, size, sink->stream) == size) return length;
  if (sink->failedWith == 0) sink->failedWith = errno != 0 ? errno : EIO;
  return -1;
}

class Writer {
 public:
  explicit Writer(Sink& sink) {
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(writeToSink, nullptr, &sink, nullptr);
    if (buffer != nullptr) writer_ = xmlNewTextWriter(buffer);
  }
  ~Writer() {
    if (writer_ != nullptr) xmlFreeTextWriter(writer_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool ok() const { return writer_ != nullptr && ok_; }

  void start(const char* name) { check(xmlTextWriterStartElement(writer_, x(name))); }
  void end() { check(xmlTextWriterEndElement(writer_)); }
  void attribute(const std::string& name, const std::string& value) {
    check(xmlTextWriterWriteAttribute(writer_, x(name.c_str()), x(value.c_str())));
  }
  void text(const char* content) { check(xmlTextWriterWriteString(writer_, x(content))); }
  void newline() { check(xmlTextWriterWriteRaw(writer_, x("\n"))); }
  void document(const DrawingPlan& plan, const PictureOptions& options,
                const std::vector<PlacedLabel>& labels);
  void labelLayer(const std::vector<PlacedLabel>& labels);

 private:
  void check(int result) { ok_ = ok_ && result >= 0; }
  void layer(const PlanLayer& planned);
  std::string mask(const char* layerName, const PlanRun& run);

  xmlTextWriterPtr writer_ = nullptr;
  bool ok_ = true;
  int width_ = 800;
  int height_ = 600;
  int masks_ = 0;
};

void Writer::document(const DrawingPlan& plan, const PictureOptions& options,
                      const std::vector<PlacedLabel>& labels) {
  if (writer_ == nullptr) return;
  width_ = plan.width;
  height_ = plan.height;
  check(xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
  start("svg");
  attribute("xmlns", kSvgNamespace);
  attribute("xmlns:inkscape", kInkscapeNamespace);
  // Cropped, the page is the ink's box, in the window's own coordinates.
  const InkBox page = options.crop ? inkBox(plan, labels) : InkBox{0, 0, plan.width, plan.height};
  // In points, as the PDF is: a unit of the window a point, as gl2ps sets
  // it, so that the two are one size on a page.
  const char* unit = "pt";
  attribute("width", std::to_string(page.width()) + unit);
  attribute("height", std::to_string(page.height()) + unit);
  attribute("viewBox", std::to_string(page.left) + " " + std::to_string(page.top) + " " +
                           std::to_string(page.width()) + " " + std::to_string(page.height()));
  newline();
  start("title");
  text("Quadrivue");
  end();
  newline();
  if (!options.provenance.empty()) {
    start("metadata");
    text(options.provenance.c_str());
    end();
    newline();
  }
  // The clear colour: the page is white where nothing is drawn.
  if (!options.transparent) {
    start("rect");
    if (options.crop) {
      attribute("x", std::to_string(page.left));
      attribute("y", std::to_string(page.top));
    }
    attribute("width", std::to_string(page.width()));
    attribute("height", std::to_string(page.height()));
    attribute("fill", "#fff");
    end();
    newline();
  }
  for (const PlanLayer& planned : plan.layers) layer(planned);
  if (!labels.empty()) labelLayer(labels);
  // The end of the document ends its last line.
  check(xmlTextWriterEndDocument(writer_));
  check(xmlTextWriterFlush(writer_));
}

// The axes' names over everything, as text a reader can select and find.
void Writer::labelLayer(const std::vector<PlacedLabel>& labels) {
  start("g");
  attribute("id", "labels");
  attribute("inkscape:groupmode", "layer");
  attribute("inkscape:label", "labels");
  attribute("font-family", "sans-serif");
  attribute("font-size", std::to_string(kLabelSize));
  newline();
  for (const PlacedLabel& label : labels) {
    start("text");
    attribute("x", svgNumber(static_cast<int>(std::lround(label.at.x * 10.0))));
    attribute("y", svgNumber(static_cast<int>(std::lround(label.at.y * 10.0))));
    attribute("fill", svgColour(label.colour));
    text(label.text.c_str());
    end();
    newline();
  }
  end();
  newline();
}

void Writer::layer(const PlanLayer& planned) {
  const char* name = layerName(planned.layer);
  start("g");
  attribute("id", name);
  attribute("inkscape:groupmode", "layer");
  attribute("inkscape:label", name);
  const Attributes common = shared(planned);
  for (const auto& [key, value] : common) attribute(key, value);
  newline();
  for (const PlanRun& run : planned.runs) {
    const std::string cut = run.cutOut.empty() ? std::string() : mask(name, run);
    start("path");
    for (const auto& [key, value] : attributesOf(run)) {
      if (common.count(key) == 0) attribute(key, value);
    }
    if (!cut.empty()) attribute("mask", "url(#" + cut + ")");
    attribute("d", svgPathData(run));
    end();
    newline();
  }
  end();
  newline();
}

// The mask that keeps all of the page but what is cut out (in black); its
// contents name every attribute, as a mask takes none from the path it
// masks.
std::string Writer::mask(const char* layerName, const PlanRun& run) {
  std::string id = std::string("cut-") + layerName + "-" + std::to_string(++masks_);
  start("mask");
  attribute("id", id);
  attribute("maskUnits", "userSpaceOnUse");
  attribute("x", "0");
  attribute("y", "0");
  attribute("width", std::to_string(width_));
  attribute("height", std::to_string(height_));
  start("rect");
  attribute("width", std::to_string(width_));
  attribute("height", std::to_string(height_));
  attribute("fill", "#fff");
  end();
  for (const PlanRun& cut : run.cutOut) {
    start("path");
    attribute("fill", cut.filled ? "#000" : "none");
    attribute("stroke", cut.filled ? "none" : "#000");
    if (!cut.filled) attribute("stroke-width", widthText(cut.width));
    attribute("d", svgPathData(cut));
    end();
  }
  end();
  newline();
  return id;
}

}  // namespace

std::string svgColour(const SceneColour& colour) {
  const int bytes[] = {byteOf(colour.r), byteOf(colour.g), byteOf(colour.b)};
  static const char kHex[] = "0123456789abcdef";
  const bool doubled =
      std::all_of(std::begin(bytes), std::end(bytes), [](int b) { return b / 16 == b % 16; });
  std::string text = "#";
  for (int b : bytes) {
    text += kHex[b / 16];
    if (!doubled) text += kHex[b % 16];
  }
  return text;
}

std::string svgNumber(int tenths) {
  std::string text = tenths < 0 ? "-" : "";
  const int magnitude = std::abs(tenths);
  if (magnitude >= 10) text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) {
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
  } else if (magnitude < 10) {
    text = "0";
  }
  return text;
}

std::string svgPathData(const PlanRun& run) {
  std::string d;
  for (const std::vector<PlanPoint>& subpath : run.subpaths) {
    d += 'M';
    bool first = true;
    for (const PlanPoint& p : subpath) {
      for (int value : {p.x, p.y}) {
        const std::string number = svgNumber(value);
        // A minus sign separates numbers by itself.
        if (!first && number[0] != '-') d += ' ';
        d += number;
        first = false;
      }
    }
    if (run.filled) d += 'Z';
  }
  return d;
}

namespace {

DrawingPlan withLinesScaled(DrawingPlan plan, float scale) {
  for (PlanLayer& layer : plan.layers) {
    for (PlanRun& run : layer.runs) {
      run.width *= scale;
      for (PlanRun& cut : run.cutOut) cut.width *= scale;
    }
  }
  return plan;
}

}  // namespace

bool writeSvgDrawing(const DrawingPlan& plan, std::FILE* stream, std::string& error,
                     const PictureOptions& options, const std::vector<PlacedLabel>& labels) {
  const LibxmlErrorsSilenced silenced;
  Sink sink{stream};
  bool ok = false;
  {
    Writer writer(sink);
    writer.document(options.lineScale == 1.0f ? plan : withLinesScaled(plan, options.lineScale),
                    options, labels);
    ok = writer.ok();
  }
  errno = 0;
  if (ok && std::fflush(stream) != 0 && sink.failedWith == 0) sink.failedWith = errno;
  if (sink.failedWith != 0 || std::ferror(stream) != 0) {
    error = std::strerror(sink.failedWith != 0 ? sink.failedWith : EIO);
    return false;
  }
  if (!ok) {
    error = "libxml2 could not make the SVG";
    return false;
  }
  return true;
}
