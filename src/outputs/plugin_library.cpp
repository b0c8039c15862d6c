#include "outputs/plugin_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "affine/quoted_name.h"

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

Loaded load(const std::string& fileName, const std::string& what, const char* symbol) {
  Loaded loaded;
  const std::string path = pluginPath(fileName, loaded.failure);
  if (path.empty()) return loaded;
  // dlerror's text names the file.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    loaded.failure = what + " cannot be loaded: " + dlerror();
    return loaded;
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
                            const char* symbol, std::string& error) {
  static std::map<std::string, Loaded> plugins;
  auto found = plugins.find(fileName);
  if (found == plugins.end()) {
    found = plugins.emplace(fileName, load(fileName, what, symbol)).first;
  }
  if (found->second.entry == nullptr) error = found->second.failure;
  return found->second.entry;
}
