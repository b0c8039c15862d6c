// The containers a video can be written in, each named by its file's
// extension.
#pragma once

#include <optional>
#include <string>

enum class VideoContainer { kMp4, kWebm, kGif };

// The container that a video file's extension names, in any case (".mp4",
// ".webm", ".gif"); nothing for any other name.
std::optional<VideoContainer> videoContainerOf(const std::string& path);
