/*
 * Passes video frames to an encoder that lives in a plugin, loaded with dlopen the first time it
 * is needed. videoEncoderAvailable() and VideoFile::open() both go through loadPlugin(), which
 * finds the library relative to the running program and keeps the outcome in static variables.
 * open() then has the plugin create an encoder, to which addFrame() and finish() forward, so a
 * successful open() must come first.
 */
#include "headless/video_file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "headless/exit_cleanup.h"
#include "headless/video_encoder.h"

namespace {

// Relative to the directory of the program's own file.
constexpr const char* kVideoPluginFromProgram = QUADRIVUE_VIDEO_PLUGIN_FROM_PROGRAM;

// The program's own file, whatever name it was started by.
bool programPath(std::string& path, std::string& error) {
  std::vector<char> buffer(4096);
  // readlink adds no terminator and cuts a long name without an error, so a completely filled
  // buffer counts as too long: 4095 bytes is the most accepted.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
    error = std::string("cannot find the program's own file: ") +
            (length < 0 ? std::strerror(errno) : "its name is too long");
    return false;
  }
  path.assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

// Loaded once and kept to the end; nullptr with `error` when it cannot be.
const VideoPlugin* loadPlugin(std::string& error) {
  static const VideoPlugin* plugin = nullptr;
  static std::string failure;
  if (plugin != nullptr) return plugin;
  // A failure is kept too: later calls repeat its text without another attempt.
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  std::string program;
  if (!programPath(program, failure)) {
    error = failure;
    return nullptr;
  }
  // The slash stays in the prefix: /opt/q/bin/app gives /opt/q/bin/.
  const std::string path =
      program.substr(0, program.rfind('/') + 1) + kVideoPluginFromProgram;
  // dlerror's text names the file.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    failure = std::string("the video plugin cannot be loaded: ") + dlerror();
    error = failure;
    return nullptr;
  }
  using Entry = const VideoPlugin* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(library, kVideoPluginSymbol));
  const VideoPlugin* found = entry != nullptr ? entry() : nullptr;
  // The interface value is compared before the plugin's other members are used, since a different
  // build may lay them out differently.
  if (found == nullptr || found->interface != kVideoPluginInterface) {
    failure = "the video plugin " + path + " is of another build";
    error = failure;
    return nullptr;
  }
  plugin = found;
  return plugin;
}

}  // namespace

bool videoEncoderAvailable(VideoContainer container, const std::string& path,
                           std::string& error) {
  const VideoPlugin* plugin = loadPlugin(error);
  if (plugin == nullptr) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  return plugin->available(container, path, error);
}

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::open(VideoContainer container, int fps, int width, int height,
                     const std::string& path, std::string& error) {
  const VideoPlugin* plugin = loadPlugin(error);
  if (plugin == nullptr) return false;
  encoder_.reset(plugin->create());
  // Stays in scope until the encoder's open has returned.
  CleanupSignalsHeld held;
  return encoder_->open(container, fps, width, height, path, error);
}

bool VideoFile::addFrame(const FrameImage& image, std::string& error) {
  CleanupSignalsHeld held;
  return encoder_->addFrame(image, error);
}

bool VideoFile::finish(std::string& error) {
  CleanupSignalsHeld held;
  return encoder_->finish(error);
}
