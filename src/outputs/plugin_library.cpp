#include "outputs/plugin_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "affine/quoted_name.h"
#include "outputs/sha256.h"

namespace {

// Relative to the directory of the program's own file, with its '/'.
constexpr const char* kPluginDirectory = QUADRIVUE_PLUGIN_DIRECTORY_FROM_PROGRAM;

// The program's own file, whatever name it was started by.
bool programPath(std::string& path, std::string& error) {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
    error = std::string("cannot find the program's own file: ") +
            (length < 0 ? std::strerror(errno) : "its name is too long");
    return false;
  }
  path.assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

struct Loaded {
  const void* entry = nullptr;
  std::string failure;
};

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Kept open to the end of the run.
  void keep() { fd_ = -1; }

 private:
  int fd_;
};

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the plugin at `file` whole into `copy` (a memory file, or -1 for
// none) and gives its digest; empty with the reason in `error`.
std::string readAndCopy(int file, int copy, std::string& error) {
  Sha256 sha;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(file, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      return "";
    }
    if (got == 0) break;
    sha.update(buffer.data(), static_cast<std::size_t>(got));
    if (copy >= 0 && !writeAll(copy, buffer.data(), static_cast<std::size_t>(got))) {
      error = std::string("cannot copy it to memory: ") + std::strerror(errno);
      return "";
    }
  }
  return sha.hexDigest();
}

// The plugin at `path` checked, and opened for dlopen as the bytes that were
// checked: the memory file they were copied to, sealed; where the kernel
// has no memory files (before Linux 3.17) or the file-size limit is smaller
// than the plugin, the plugin's own descriptor.
// -1 with the reason in `error`.
int checkedCopy(const std::string& path, const std::string& sha256, int& file, std::string& error) {
  file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat status;
  if (fstat(file, &status) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    error = std::string("it is ") + kindOf(status.st_mode);
    return -1;
  }
  // A memory file is a file to RLIMIT_FSIZE: under a smaller limit (ulimit
  // -f) the plugin is loaded from its own descriptor, the file it checked.
  rlimit fileSize{};
  const bool copyFits = getrlimit(RLIMIT_FSIZE, &fileSize) != 0 ||
                        fileSize.rlim_cur == RLIM_INFINITY ||
                        fileSize.rlim_cur >= static_cast<rlim_t>(status.st_size);
  int copy = copyFits ? memfd_create("quadrivue-plugin", MFD_CLOEXEC | MFD_ALLOW_SEALING) : -1;
  const std::string digest = readAndCopy(file, copy, error);
  if (digest.empty() || digest != sha256) {
    if (!digest.empty()) {
      error = "it is not the plugin this renderer was built with (its SHA-256 differs)";
    }
    if (copy >= 0) close(copy);
    return -1;
  }
  if (copy < 0) return file;
  if (fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    error = std::string("cannot seal its copy: ") + std::strerror(errno);
    close(copy);
    return -1;
  }
  return copy;
}

Loaded load(const std::string& fileName, const std::string& what, const char* symbol,
            const std::string& sha256) {
  Loaded loaded;
  const std::string path = pluginPath(fileName, loaded.failure);
  if (path.empty()) return loaded;
  int fileFd = -1;
  std::string reason;
  const int checkedFd = checkedCopy(path, sha256, fileFd, reason);
  Descriptor file(fileFd);
  Descriptor checked(checkedFd != fileFd ? checkedFd : -1);
  if (checkedFd < 0) {
    loaded.failure = what + " cannot be loaded: " + quotedName(path) + ": " + reason;
    return loaded;
  }
  const std::string checkedName = "/proc/self/fd/" + std::to_string(checkedFd);
  void* library = dlopen(checkedName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    loaded.failure = what + " cannot be loaded: " + quotedName(path) + ": " + dlerror();
    return loaded;
  }
  // The loader knows a library by its name first: a second plugin opened
  // as this descriptor's number, once it was closed, would be taken for
  // this one. The plugin and its descriptor stay to the end of the run.
  if (checkedFd == fileFd) {
    file.keep();
  } else {
    checked.keep();
  }
  using Entry = const void* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(library, symbol));
  loaded.entry = entry != nullptr ? entry() : nullptr;
  if (loaded.entry == nullptr) {
    loaded.failure = what + " " + quotedName(path) + " is of another build";
  }
  return loaded;
}

}  // namespace

std::string pluginPath(const std::string& fileName, std::string& error) {
  std::string program;
  if (!programPath(program, error)) return std::string();
  return program.substr(0, program.rfind('/') + 1) + kPluginDirectory + fileName;
}

const void* loadPluginEntry(const std::string& fileName, const std::string& what,
                            const char* symbol, const std::string& sha256, std::string& error) {
  static std::map<std::string, Loaded> plugins;
  auto found = plugins.find(fileName);
  if (found == plugins.end()) {
    found = plugins.emplace(fileName, load(fileName, what, symbol, sha256)).first;
  }
  if (found->second.entry == nullptr) error = found->second.failure;
  return found->second.entry;
}
