/*
 * Encodes an RGB frame as a PNG and puts it in place by rename. writePngFile resolves the path to
 * a regular file or a free name, creates a temporary file in that directory, encodes into it
 * through stdio, sets its mode and renames it over the target. When a step fails the rename is not
 * reached or not done, and the TemporaryFile destructor unlinks what was written. checkWritable
 * runs the same first steps and stops once the temporary file exists.
 */
#include "app/renderer/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/renderer/exit_cleanup.h"

namespace {

// Returns false so that a caller can set the reason and leave in one statement.
bool failWith(std::string& error, const std::string& path, const std::string& reason) {
  error = "cannot write " + path + ": " + reason;
  return false;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The file the picture for `path` replaces or creates (see the header).
bool targetOf(const std::string& path, std::string& target, std::string& error) {
  struct stat entry;
  // lstat looks at a link itself, so a link can be told from the file it names; the stat further
  // down follows it.
  if (lstat(path.c_str(), &entry) != 0) {
    if (errno != ENOENT) return failWith(error, path, std::strerror(errno));
    target = path;
    return true;
  }
  if (S_ISREG(entry.st_mode)) {
    target = path;
    return true;
  }
  if (!S_ISLNK(entry.st_mode))
    return failWith(error, path, std::string("it is ") + kindOf(entry.st_mode));
  struct stat named;
  if (stat(path.c_str(), &named) != 0) {
    // Like cp, nothing is created through a link that names nothing.
    if (errno == ENOENT) return failWith(error, path, "it is a symbolic link to a missing file");
    return failWith(error, path, std::strerror(errno));
  }
  if (!S_ISREG(named.st_mode)) {
    return failWith(error, path, std::string("it is a symbolic link to ") + kindOf(named.st_mode));
  }
  // Renaming over the link would replace the link, so the target becomes the name of the file
  // behind it. With a null buffer realpath allocates the result, which is freed below.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return failWith(error, path, std::strerror(errno));
  target = resolved;
  std::free(resolved);
  return true;
}

// "a.png" gives ".", "/a.png" gives "/" and "/tmp/a.png" gives "/tmp".
std::string directoryOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : target.substr(0, slash);
}

// The hidden file beside the target that the picture is written to before
// it takes the target's name; beside it, since a rename across file systems
// would not be atomic. The exit cleanup knows it from its creation to its
// rename or removal.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { remove(); }

  // The descriptor, or -1 with the reason in error.
  int create(const std::string& path, const std::string& target, std::string& error) {
    const std::size_t slash = target.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // "/tmp/a.png" becomes "/tmp/.a.png.XXXXXX"; mkstemp overwrites the X's in place, hence the
    // writable, null-terminated buffer.
    std::string name = target.substr(0, base) + "." + target.substr(base) + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // Held until the return, so it spans both the creation and the registration with the exit
    // cleanup.
    CleanupSignalsHeld held;
    const int fd = mkstemp(buffer.data());
    if (fd < 0) {
      const int reason = errno;
      // The hidden name is a little longer than the target's own.
      if (reason == ENAMETOOLONG)
        failWith(error, path, std::strerror(reason));
      else
        error = "cannot write in directory " + directoryOf(target) + ": " + std::strerror(reason);
      return -1;
    }
    path_ = buffer.data();
    removeOnExit(path_.c_str());
    return fd;
  }

  bool renameTo(const std::string& target) {
    CleanupSignalsHeld held;
    // On failure path_ is kept, so the destructor still unlinks the file.
    if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
    forget();
    return true;
  }

  void remove() {
    // Empty before create, after a rename and after an earlier remove, which makes a repeated call
    // do nothing.
    if (path_.empty()) return;
    CleanupSignalsHeld held;
    unlink(path_.c_str());
    forget();
  }

 private:
  void forget() {
    // Deregistered first, because the pointer given to removeOnExit points into path_.
    removeOnExit(nullptr);
    path_.clear();
  }

  std::string path_;
};

struct PngErrorContext {
  std::jmp_buf jump;
  char message[200];
};

// libpng requires that an error handler does not return. The message is copied, cut to 199
// characters if longer, and the jump lands in encode.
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
  // setjmp gives 0 at first; an error in the calls below comes back here with 1, and both
  // structures are freed.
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
    // With height 600 and bottomUp, row 0 is read from source row 599 and row 599 from source row
    // 0.
    const int source = image.bottomUp ? image.height - 1 - row : row;
    png_write_row(png, image.rgb + static_cast<std::size_t>(source) * stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// mkstemp makes the file 0600; the picture gets the usual umask mode.
mode_t publicMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool checkWritable(const std::string& path, std::string& error) {
  std::string target;
  if (!targetOf(path, target, error)) return false;
  TemporaryFile temporary;
  const int fd = temporary.create(path, target, error);
  if (fd < 0) return false;
  // The file itself goes when temporary leaves scope.
  close(fd);
  return true;
}

bool writePngFile(const std::string& path, const FrameImage& image, std::string& error) {
  // Keeps zero and negative sizes from encode, which casts them to unsigned.
  if (image.width <= 0 || image.height <= 0 || image.rgb == nullptr) {
    return failWith(error, path, "the image is empty");
  }
  std::string target;
  if (!targetOf(path, target, error)) return false;
  TemporaryFile temporary;
  const int fd = temporary.create(path, target, error);
  if (fd < 0) return false;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int reason = errno;
    // A failed fdopen leaves the descriptor with the caller; after a successful one fclose closes
    // it.
    close(fd);
    return failWith(error, path, std::strerror(reason));
  }

  PngErrorContext context;
  context.message[0] = '\0';
  // Cleared so that a value left by an earlier call is not reported as the cause of an encoding
  // failure.
  errno = 0;
  bool ok = encode(file, image, context);
  int reason = errno;
  // Brings out errors of data still buffered by stdio, such as a full disk, before the rename.
  if (ok && std::fflush(file) != 0) {
    ok = false;
    reason = errno;
  }
  // Must come before fclose, which closes fd.
  if (ok && fchmod(fd, publicMode()) != 0) {
    ok = false;
    reason = errno;
  }
  // fclose stands first in the condition so that the file is closed after a failure too; the first
  // failure's reason is kept.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  if (ok && !temporary.renameTo(target)) {
    ok = false;
    reason = errno;
  }
  if (ok) return true;

  // libpng's own message says little ("Write Error"); errno names the cause.
  if (reason != 0) return failWith(error, path, std::strerror(reason));
  return failWith(error, path, context.message[0] ? context.message : "write failed");
}
