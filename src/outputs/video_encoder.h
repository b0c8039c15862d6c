// VideoEncoder: what the renderer's video plugin does for a VideoFile. The
// plugin (quadrivue-render-video.so) holds everything of FFmpeg, so that
// its libraries, more than a hundred of them, are loaded only by a run that
// writes a video. Program and plugin are built together from one tree; the
// interface number tells a plugin of another build.
#pragma once

#include <string>

#include "outputs/frame_image.h"
#include "outputs/video_container.h"

class VideoEncoder {
 public:
  VideoEncoder() = default;
  virtual ~VideoEncoder() = default;
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The contract of VideoFile's functions of the same names.
  virtual bool open(VideoContainer container, int fps, int width, int height,
                    const std::string& path, const std::string& title, std::string& error) = 0;
  virtual bool addFrame(const FrameImage& image, std::string& error) = 0;
  virtual bool finish(std::string& error) = 0;
};

constexpr int kVideoPluginInterface = 2;

// What the plugin's one exported symbol, kVideoPluginSymbol, returns.
struct VideoPlugin {
  int interface;
  // The contract of videoEncoderAvailable, the file's name given quoted.
  bool (*available)(VideoContainer container, const std::string& quotedPath, std::string& error);
  // A new encoder, deleted by its caller.
  VideoEncoder* (*create)();
};

constexpr const char* kVideoPluginSymbol = "quadrivue_video_plugin";
