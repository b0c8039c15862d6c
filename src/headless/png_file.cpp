/*
 * Encodes an RGB image as PNG through libpng and settles the output file either way: committed on
 * success, discarded on failure. A fatal libpng error reaches onPngError, which saves the text in
 * the PngErrorContext it shares with encode and jumps back to encode's setjmp. encode then returns
 * false, and writePng picks the reason to report. The context lives in writePng's frame, so the
 * message outlasts encode.
 */
#include "headless/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct PngErrorContext {
  std::jmp_buf jump;
  char message[200];
};

void onPngError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngErrorContext*>(png_get_error_ptr(png));
  // The text is copied before the jump, cut to 199 characters; libpng requires that this handler
  // not return.
  std::snprintf(context->message, sizeof context->message, "%s", message);
  std::longjmp(context->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, so the longjmp of libpng's error
// path skips no destructor.
bool encode(std::FILE* file, const FrameImage& image, PngErrorContext& context) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onPngError, onPngWarning);
  if (png == nullptr) {
    std::snprintf(context.message, sizeof context.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first and 1 when onPngError jumps back, so a failed write also ends here and
  // frees both structs.
  if (info == nullptr || setjmp(context.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
  for (int row = 0; row < image.height; ++row) {
    // With bottomUp and a height of 4, rows are taken as 3, 2, 1, 0.
    const int source = image.bottomUp ? image.height - 1 - row : row;
    png_write_row(png, image.rgb + static_cast<std::size_t>(source) * stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(OutputFile& file, const FrameImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 || image.rgb == nullptr) {
    error = file.failure("the image is empty");
    file.discard();
    return false;
  }
  PngErrorContext context;
  context.message[0] = '\0';
  // Cleared so that a nonzero value after encode stems from this attempt.
  errno = 0;
  if (encode(file.stream(), image, context)) return file.commit(error);
  // libpng's own message says little ("Write Error"); errno names the cause.
  const int reason = errno;
  error = file.failure(reason != 0          ? std::strerror(reason)
                       : context.message[0] ? context.message
                                            : "write failed");
  file.discard();
  return false;
}

bool writePngFile(const std::string& path, const FrameImage& image, std::string& error) {
  OutputFile file;
  return file.open(path, error) && writePng(file, image, error);
}
