#include "app/renderer/png_file.h"

#include <fcntl.h>
#include <limits.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary file sits beside the target (a rename across file systems
// would not be atomic) and is hidden by a leading dot.
bool temporaryTemplate(const char* path, char* buffer, std::size_t size) {
  const char* slash = std::strrchr(path, '/');
  const int dirLength = slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
  const char* base = slash == nullptr ? path : slash + 1;
  const int written = std::snprintf(buffer, size, "%.*s.%s.XXXXXX", dirLength, path, base);
  return written >= 0 && static_cast<std::size_t>(written) < size;
}

bool failWith(char* error, std::size_t size, const char* path, const char* reason) {
  std::snprintf(error, size, "cannot write %s: %s", path, reason);
  return false;
}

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
    const int source = image.bottomUp ? image.height - 1 - row : row;
    png_write_row(png, image.rgb + static_cast<std::size_t>(source) * stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// mkstemp makes the file 0600; the picture gets the usual umask mode.
int publicMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool isDirectory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates the hidden temporary file beside path that a picture is written to
// before it takes path's name; -1 with the reason in error when it cannot be.
int createTemporaryBeside(const char* path, char (&temporary)[PATH_MAX], char* error,
                          std::size_t errorSize) {
  if (isDirectory(path)) {
    failWith(error, errorSize, path, "it is a directory");
    return -1;
  }
  if (!temporaryTemplate(path, temporary, sizeof temporary)) {
    failWith(error, errorSize, path, "the name is too long");
    return -1;
  }
  const int fd = mkstemp(temporary);
  if (fd < 0) failWith(error, errorSize, path, std::strerror(errno));
  return fd;
}

}  // namespace

bool checkWritable(const char* path, char* error, std::size_t errorSize) {
  char temporary[PATH_MAX];
  const int fd = createTemporaryBeside(path, temporary, error, errorSize);
  if (fd < 0) return false;
  close(fd);
  unlink(temporary);
  return true;
}

bool writePngFile(const char* path, const FrameImage& image, char* error, std::size_t errorSize) {
  if (image.width <= 0 || image.height <= 0 || image.rgb == nullptr) {
    return failWith(error, errorSize, path, "the image is empty");
  }
  char temporary[PATH_MAX];
  const int fd = createTemporaryBeside(path, temporary, error, errorSize);
  if (fd < 0) return false;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int reason = errno;
    close(fd);
    unlink(temporary);
    return failWith(error, errorSize, path, std::strerror(reason));
  }

  PngErrorContext context;
  context.message[0] = '\0';
  errno = 0;
  bool ok = encode(file, image, context);
  int reason = errno;
  if (ok && std::fflush(file) != 0) {
    ok = false;
    reason = errno;
  }
  if (ok && fchmod(fd, static_cast<mode_t>(publicMode())) != 0) {
    ok = false;
    reason = errno;
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  if (ok && std::rename(temporary, path) != 0) {
    ok = false;
    reason = errno;
  }
  if (ok) return true;

  unlink(temporary);
  // libpng's own message says little ("Write Error"); errno names the cause.
  if (reason != 0) return failWith(error, errorSize, path, std::strerror(reason));
  return failWith(error, errorSize, path, context.message[0] ? context.message : "write failed");
}
