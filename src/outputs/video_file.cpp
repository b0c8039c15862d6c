/*
 * Passes the work of writing a video to an encoder that a plugin library creates, and adds a GIF's
 * title itself. open must come first, since addFrame and finish call through the encoder_ it sets.
 * It also keeps the container, path and title, which finish needs once the encoder is done: a
 * titled GIF is then read back and rewritten with its comment.
 */
#include "outputs/video_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "affine/quoted_name.h"
#include "outputs/gif_comment.h"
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
  // The interface number is checked before any of the plugin's function pointers is called, since
  // another build's may not match these declarations.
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
    // loadPlugin's reason speaks of the plugin alone, so the video's name is put in front here.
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
  // The new encoder is created before reset deletes that of an earlier open.
  encoder_.reset(plugin->create());
  container_ = container;
  path_ = path;
  title_ = title;
  CleanupSignalsHeld held;
  return encoder_->open(container, fps, width, height, path, title, error);
}

bool VideoFile::addFrame(const FrameImage& image, std::string& error) {
  CleanupSignalsHeld held;
  return encoder_->addFrame(image, error);
}

bool VideoFile::finish(std::string& error) {
  {
    // The inner block ends the hold before the GIF is rewritten, which needs no plugin.
    CleanupSignalsHeld held;
    if (!encoder_->finish(error)) return false;
  }
  return container_ != VideoContainer::kGif || title_.empty() || addGifComment(error);
}

// The finished GIF read whole and written again with its comment: a GIF of
// the viewer's few colours is small.
bool VideoFile::addGifComment(std::string& error) const {
  std::string gif;
  std::FILE* in = std::fopen(path_.c_str(), "rb");
  if (in == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  // fread returns 0 both at the end and on an error, so ferror must tell them apart before the
  // stream is closed.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) gif.append(buffer, n);
  const bool read = std::ferror(in) == 0;
  std::fclose(in);
  if (!read) {
    error = "the GIF could not be read back to add its comment";
    return false;
  }
  gif = withGifComment(gif, title_);
  // Opening with "wb" empties the file, so its whole content must be in memory by now.
  std::FILE* out = std::fopen(path_.c_str(), "wb");
  errno = 0;
  const bool written = out != nullptr &&
                       std::fwrite(gif.data(), 1, gif.size(), out) == gif.size() &&
                       std::fflush(out) == 0;
  const int failedWith = errno != 0 ? errno : EIO;
  // A failing fclose is reported only when the writes succeeded; otherwise the earlier failure
  // stays the reason.
  if (out != nullptr && std::fclose(out) != 0 && written) {
    error = std::strerror(errno);
    return false;
  }
  if (!written) error = std::strerror(failedWith);
  return written;
}
