#include "outputs/video_file.h"

#include "affine/quoted_name.h"
#include "outputs/plugin_library.h"
#include "outputs/video_encoder.h"
#include "outputs/video_plugin_digest.h"
#include "posix/exit_cleanup.h"

namespace {

constexpr const char* kVideoPluginFile = "quadrivue-render-video.so";
constexpr const char* kVideoPluginName = "the video plugin";

// nullptr with `error` when the plugin cannot be loaded, or is of another
// build.
const VideoPlugin* loadPlugin(std::string& error) {
  const auto* plugin = static_cast<const VideoPlugin*>(loadPluginEntry(
      kVideoPluginFile, kVideoPluginName, kVideoPluginSymbol, kVideoPluginSha256, error));
  if (plugin != nullptr && plugin->interface != kVideoPluginInterface) {
    std::string ignored;
    error = std::string(kVideoPluginName) + " " +
            quotedName(pluginPath(kVideoPluginFile, ignored)) + " is of another build";
    return nullptr;
  }
  return plugin;
}

}  // namespace

bool videoEncoderAvailable(VideoContainer container, const std::string& path, std::string& error) {
  const VideoPlugin* plugin = loadPlugin(error);
  if (plugin == nullptr) {
    error = "cannot write " + quotedName(path) + ": " + error;
    return false;
  }
  // The path only names the file in the plugin's one line.
  return plugin->available(container, quotedName(path), error);
}

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::open(VideoContainer container, int fps, int width, int height,
                     const std::string& path, std::string& error, const std::string& title) {
  const VideoPlugin* plugin = loadPlugin(error);
  if (plugin == nullptr) return false;
  encoder_.reset(plugin->create());
  CleanupSignalsHeld held;
  return encoder_->open(container, fps, width, height, path, title, error);
}

bool VideoFile::addFrame(const FrameImage& image, std::string& error) {
  CleanupSignalsHeld held;
  return encoder_->addFrame(image, error);
}

bool VideoFile::finish(std::string& error) {
  CleanupSignalsHeld held;
  return encoder_->finish(error);
}
