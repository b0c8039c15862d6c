/*
 * Reads the container from the path's text alone; the file itself is not touched.
 */
#include "outputs/video_container.h"

#include <cctype>

std::optional<VideoContainer> videoContainerOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash is a directory's: "v1.2/clip" counts as having no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "mp4") return VideoContainer::kMp4;
  if (extension == "webm") return VideoContainer::kWebm;
  if (extension == "gif") return VideoContainer::kGif;
  return {};
}
