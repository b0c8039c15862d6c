// A shared object that passes for the video plugin by its name, its symbol
// and its interface number, as a plugin of another build would: the
// renderer must refuse it without running any of it. Loaded, its
// constructor would leave the file that QUADRIVUE_FOREIGN_PLUGIN_MARK names.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "outputs/video_encoder.h"

namespace {

__attribute__((constructor)) void markLoaded() {
  const char* mark = std::getenv("QUADRIVUE_FOREIGN_PLUGIN_MARK");
  if (mark != nullptr) close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
}

bool anything(VideoContainer, const std::string&, std::string&) { return true; }

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoPlugin* quadrivue_video_plugin() {
  static const VideoPlugin plugin{kVideoPluginInterface, anything, nullptr};
  return &plugin;
}
