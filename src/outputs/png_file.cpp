#include "outputs/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "outputs/frame_palette.h"
#include "outputs/ink_box.h"

namespace {

struct PngErrorContext {
  std::jmp_buf jump;
  char message[200];
};

void onPngError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngErrorContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message);
  std::longjmp(context->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The pixels as they go into the file: a palette image when the frame has
// at most 256 colours, which the viewer's flat colours on white always are
// (a third of the bytes to compress, and exactly the same pixels), and RGB
// rows otherwise.
struct EncodedRows {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indexes;  // top row first, `width` bytes a row
  const FrameImage* image = nullptr;  // the RGB rows when not indexed
};

EncodedRows encodedRows(const FrameImage& image) {
  EncodedRows rows;
  rows.width = image.width;
  rows.height = image.height;
  rows.image = &image;
  FramePalette palette;
  rows.indexes.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  palette.map(image, rows.indexes.data(), image.width);
  if (!palette.exact()) {
    rows.indexes.clear();
    return rows;
  }
  rows.indexed = true;
  for (int i = 0; i < palette.used(); ++i) {
    const std::uint32_t entry = palette.entries()[i];
    rows.palette.push_back({static_cast<png_byte>(entry >> 16), static_cast<png_byte>(entry >> 8),
                            static_cast<png_byte>(entry)});
  }
  return rows;
}

const png_byte* rowOf(const EncodedRows& rows, int row) {
  if (rows.indexed) return rows.indexes.data() + static_cast<std::size_t>(row) * rows.width;
  const FrameImage& image = *rows.image;
  const int source = image.bottomUp ? image.height - 1 - row : row;
  return image.rgb + static_cast<std::size_t>(source) * static_cast<std::size_t>(image.width) * 3;
}

// Line art on a flat background is long runs of one value: unfiltered rows
// with zlib's run-length strategy compress it about as well as libpng's
// defaults (adaptive filters, level 6) in a fifth of the time.
void chooseCompression(png_structp png) {
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_strategy(png, Z_RLE);
}

// `description`, when not empty, is written as the Description text: tEXt
// when it is ASCII, which tEXt's Latin-1 holds as it is, iTXt's UTF-8
// otherwise.
void describe(png_structp png, png_infop info, const char* description) {
  if (description == nullptr || *description == '\0') return;
  bool ascii = true;
  for (const char* c = description; *c != '\0'; ++c) ascii = ascii && (*c & 0x80) == 0;
  png_text text{};
  text.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
  char key[] = "Description";
  text.key = key;
  text.text = const_cast<char*>(description);
  png_set_text(png, info, &text, 1);
}

// The background's white, transparent: its palette entry, or the one colour
// of RGB rows that tRNS names.
void clearWhite(png_structp png, png_infop info, const EncodedRows& rows,
                std::vector<png_byte>& alphas) {
  if (!rows.indexed) {
    png_color_16 white{};
    white.red = white.green = white.blue = 255;
    png_set_tRNS(png, info, nullptr, 0, &white);
    return;
  }
  for (std::size_t i = 0; i < rows.palette.size(); ++i) {
    const png_color& c = rows.palette[i];
    if (c.red != 255 || c.green != 255 || c.blue != 255) continue;
    alphas.assign(i + 1, 255);
    alphas[i] = 0;
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    return;
  }
}

// The bytes into memory, for a file written elsewhere: the same bytes as
// png_init_io's writes to a file.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    bytes->insert(bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // Outside the handler: libpng's error path leaves by longjmp.
  if (!grown) png_error(png, "out of memory");
}

// Into `file`, or into `bytes` when it is given. Only plain data lives in
// this frame, so the longjmp of libpng's error path skips no destructor.
bool encode(std::FILE* file, std::vector<unsigned char>* bytes, const EncodedRows& rows,
            const char* description, bool transparent, std::vector<png_byte>& alphas,
            PngErrorContext& context) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(context.message, sizeof context.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(context.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (bytes != nullptr) {
    png_set_write_fn(png, bytes, appendBytes, nullptr);
  } else {
    png_init_io(png, file);
  }
  chooseCompression(png);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width),
               static_cast<png_uint_32>(rows.height), 8,
               rows.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (rows.indexed) {
    png_set_PLTE(png, info, rows.palette.data(), static_cast<int>(rows.palette.size()));
  }
  if (transparent) clearWhite(png, info, rows, alphas);
  describe(png, info, description);
  png_write_info(png, info);
  for (int row = 0; row < rows.height; ++row) png_write_row(png, rowOf(rows, row));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The part of `image` in `box`, top row first, in `pixels`.
FrameImage cropped(const FrameImage& image, const InkBox& box, std::vector<unsigned char>& pixels) {
  pixels.resize(static_cast<std::size_t>(box.width()) * box.height() * 3);
  for (int y = box.top; y < box.bottom; ++y) {
    const int row = image.bottomUp ? image.height - 1 - y : y;
    std::memcpy(&pixels[static_cast<std::size_t>(y - box.top) * box.width() * 3],
                image.rgb + (static_cast<std::size_t>(row) * image.width + box.left) * 3,
                static_cast<std::size_t>(box.width()) * 3);
  }
  return {box.width(), box.height(), pixels.data(), false};
}

}  // namespace

bool writePng(OutputFile& file, const FrameImage& image, std::string& error,
              const PictureOptions& options) {
  return writePngUncommitted(file, image, error, options) && file.commit(error);
}

bool writePngUncommitted(OutputFile& file, const FrameImage& image, std::string& error,
                         const PictureOptions& options) {
  if (image.width <= 0 || image.height <= 0 || image.rgb == nullptr) {
    error = file.failure("the image is empty");
    file.discard();
    return false;
  }
  PngErrorContext context;
  context.message[0] = '\0';
  std::vector<unsigned char> croppedPixels;
  const FrameImage picture =
      options.crop ? cropped(image, pixelInkBox(image, kCropMargin), croppedPixels) : image;
  const EncodedRows rows = encodedRows(picture);
  errno = 0;
  std::vector<png_byte> alphas;
  if (encode(file.stream(), nullptr, rows, options.provenance.c_str(), options.transparent, alphas,
             context)) {
    return file.complete(error);
  }
  // libpng's own message says little ("Write Error"); errno names the cause.
  const int reason = errno;
  error = file.failure(reason != 0          ? std::strerror(reason)
                       : context.message[0] ? context.message
                                            : "write failed");
  file.discard();
  return false;
}

bool writePngFile(const std::string& path, const FrameImage& image, std::string& error,
                  const PictureOptions& options) {
  OutputFile file;
  return file.open(path, error) && writePng(file, image, error, options);
}

bool encodePng(const FrameImage& image, const PictureOptions& options,
               std::vector<unsigned char>& bytes, std::string& reason,
               const std::function<void()>& pixelsRead) {
  bytes.clear();
  if (image.width <= 0 || image.height <= 0 || image.rgb == nullptr) {
    if (pixelsRead) pixelsRead();
    reason = "the image is empty";
    return false;
  }
  PngErrorContext context;
  context.message[0] = '\0';
  std::vector<unsigned char> ownPixels;
  const FrameImage picture =
      options.crop ? cropped(image, pixelInkBox(image, kCropMargin), ownPixels) : image;
  EncodedRows rows = encodedRows(picture);
  // RGB rows of the image itself (more than 256 colours) are copied, so
  // that the image is free before the long part, the compression.
  FrameImage own = picture;
  if (!rows.indexed && !options.crop) {
    ownPixels.assign(image.rgb, image.rgb + static_cast<std::size_t>(image.width) *
                                                static_cast<std::size_t>(image.height) * 3);
    own.rgb = ownPixels.data();
    rows.image = &own;
  }
  if (pixelsRead) pixelsRead();
  std::vector<png_byte> alphas;
  if (encode(nullptr, &bytes, rows, options.provenance.c_str(), options.transparent, alphas,
             context)) {
    return true;
  }
  reason = context.message[0] ? context.message : "write failed";
  bytes.clear();
  return false;
}
