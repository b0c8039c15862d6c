#include "outputs/vector_picture.h"

#include <GL/gl.h>
#include <gl2ps.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/console.h"
#include "app/current_scene.h"
#include "app/frame.h"
#include "outputs/drawing_plan.h"
#include "outputs/drawn_scene.h"
#include "outputs/ink_box.h"
#include "outputs/label_drawing.h"
#include "outputs/pdf_compression.h"
#include "outputs/provenance.h"
#include "outputs/source_date.h"
#include "outputs/svg_drawing.h"

namespace {

// Floats of feedback to start with, far more than the default view needs; an
// overflow draws the frame again with twice the room.
constexpr GLint kFirstBufferSize = 1 << 20;
constexpr GLint kLargestBufferSize = 1 << 28;

GLint gl2psFormatOf(VectorFormat format) {
  switch (format) {
    case VectorFormat::kPdf:
      return GL2PS_PDF;
    case VectorFormat::kEps:
      return GL2PS_EPS;
    default:
      return GL2PS_SVG;
  }
}

ssize_t discardWrite(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

// Where the repeated frame's console report goes.
std::FILE* nowhere() {
  static std::FILE* stream = fopencookie(nullptr, "w", {nullptr, discardWrite, nullptr, nullptr});
  return stream;
}

// The frame drawn once with gl2ps capturing; GL2PS_OVERFLOW asks for a
// larger buffer.
GLint capture(GLint format, GLint bufferSize, const std::string& producer,
              const PictureOptions& options, const ViewProjection& view, std::FILE* stream) {
  // The title is fixed text: gl2ps writes it into the file as it is.
  const GLint begun = gl2psBeginPage("Quadrivue", producer.c_str(), nullptr, format, GL2PS_BSP_SORT,
                                     (options.transparent ? 0 : GL2PS_DRAW_BACKGROUND) |
                                         GL2PS_USE_CURRENT_VIEWPORT | GL2PS_BEST_ROOT |
                                         GL2PS_OCCLUSION_CULL | GL2PS_NO_BLENDING | GL2PS_SILENT,
                                     GL_RGBA, 0, nullptr, 0, 0, 0, bufferSize, stream, nullptr);
  if (begun != GL2PS_SUCCESS) return begun;
  // gl2ps learns line widths from the calls that set them; this is the one
  // the frame starts with.
  GLfloat width = 1.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  // GL's, which the renderer's line scale has widened already.
  gl2psLineWidth(width);

  std::FILE* const console = consoleStream();
  setConsoleStream(nowhere());
  drawFrame();
  setConsoleStream(console == stdout ? nullptr : console);
  if (options.labels) drawAxisLabels(axisLabels(currentFrameScene()), view);
  return gl2psEndPage();
}

bool writeGl2psPicture(VectorFormat format, const std::string& producer,
                       const PictureOptions& options, const ViewProjection& view, std::FILE* stream,
                       std::string& error) {
  if (nowhere() == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  GLint result = GL2PS_OVERFLOW;
  for (GLint size = kFirstBufferSize; result == GL2PS_OVERFLOW && size <= kLargestBufferSize;
       size *= 2) {
    result = capture(gl2psFormatOf(format), size, producer, options, view, stream);
  }
  if (result == GL2PS_OVERFLOW) {
    error = "the frame is too large to capture";
    return false;
  }
  // An empty frame (nothing shown) is still a page with its background.
  if (result != GL2PS_SUCCESS && result != GL2PS_NO_FEEDBACK) {
    error = "gl2ps could not capture the frame";
    return false;
  }
  return true;
}

// gl2ps's drawing, kept in memory to be compressed or dated.
bool captureInMemory(VectorFormat format, const std::string& producer,
                     const PictureOptions& options, const ViewProjection& view,
                     std::string& drawing, std::string& error) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&bytes, &size);
  if (memory == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const bool captured = writeGl2psPicture(format, producer, options, view, memory, error);
  const bool closed = std::fclose(memory) == 0;
  if (bytes != nullptr) drawing.assign(bytes, size);
  std::free(bytes);
  if (captured && !closed) error = "the drawing could not be kept in memory";
  return captured && closed;
}

// Where the drawing's ink lies: that of the SVG's plan of the frame, its
// lines as wide as they are drawn, with its labels.
InkBox cropBox(const ViewProjection& view, const PictureOptions& options) {
  DrawingPlan plan = planDrawing(drawnScene(currentFrameScene()), view);
  for (PlanLayer& layer : plan.layers) {
    for (PlanRun& run : layer.runs) run.width *= options.lineScale;
  }
  return inkBox(plan, options.labels ? placedLabels(axisLabels(currentFrameScene()), view)
                                     : std::vector<PlacedLabel>{});
}

// The EPS's bounding box made the ink's (PostScript's y runs upward).
std::string croppedPostScript(const std::string& eps, const InkBox& box, int height) {
  static const std::string kComment = "%%BoundingBox: ";
  const std::size_t at = eps.find("\n" + kComment);
  if (at == std::string::npos) return eps;
  const std::size_t end = eps.find('\n', at + 1);
  return eps.substr(0, at + 1) + kComment + std::to_string(box.left) + " " +
         std::to_string(height - box.bottom) + " " + std::to_string(box.right) + " " +
         std::to_string(height - box.top) + eps.substr(end);
}

// What made the EPS, as a comment of its header: DSC readers pass over a
// comment they do not know, lines stay within DSC's 255 characters (those
// past the first continued by %%+) and 7-bit, as its DocumentData says.
std::string withProvenanceComment(const std::string& eps, const std::string& provenance) {
  static const std::string kEnd = "\n%%EndComments\n";
  const std::size_t at = eps.find(kEnd);
  if (at == std::string::npos || provenance.empty()) return eps;
  constexpr std::size_t kChunk = 200;
  std::string rest = asciiLine(provenance);
  std::string comment = "\n%%QuadrivueProvenance: ";
  for (;;) {
    const std::string chunk = asciiLinePrefix(rest, kChunk);
    comment += chunk;
    rest.erase(0, chunk.size());
    if (rest.empty()) break;
    comment += "\n%%+ ";
  }
  return eps.substr(0, at) + comment + eps.substr(at);
}

}  // namespace

bool writeVectorPicture(VectorFormat format, const ViewProjection& view,
                        const std::string& producer, std::FILE* stream, std::string& error,
                        const PictureOptions& options) {
  if (format == VectorFormat::kSvg) {
    const DrawingPlan plan = planDrawing(drawnScene(currentFrameScene()), view);
    const std::vector<PlacedLabel> labels =
        options.labels ? placedLabels(axisLabels(currentFrameScene()), view)
                       : std::vector<PlacedLabel>{};
    if (!writeSvgDrawing(plan, stream, error, options, labels)) return false;
  } else if (format == VectorFormat::kPdf) {
    std::string pdf;
    std::vector<double> mediaBox;
    if (options.crop) {
      const InkBox box = cropBox(view, options);
      mediaBox = {static_cast<double>(box.left), static_cast<double>(view.height - box.bottom),
                  static_cast<double>(box.right), static_cast<double>(view.height - box.top)};
    }
    if (!captureInMemory(format, producer, options, view, pdf, error) ||
        !writeCompressedPdf(pdf, stream, error, options.provenance, mediaBox))
      return false;
  } else {
    std::string eps;
    if (!captureInMemory(format, producer, options, view, eps, error)) return false;
    eps = withProvenanceComment(withSourceDate(eps), options.provenance);
    if (options.crop) eps = croppedPostScript(eps, cropBox(view, options), view.height);
    errno = 0;
    if (std::fwrite(eps.data(), 1, eps.size(), stream) != eps.size() || std::fflush(stream) != 0) {
      error = std::strerror(errno != 0 ? errno : EIO);
      return false;
    }
  }
  if (std::ferror(stream) != 0) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}
