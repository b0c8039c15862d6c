// VideoFile: frames encoded into a video with FFmpeg's libraries, one video
// frame for each frame handed to it, at a fixed rate.
// - .mp4: H.264 (libx264) in yuv420p, which every player opens, with the
//   index at the front of the file (+faststart) so that a page can play it
//   while it loads;
// - .webm: VP9 (libvpx-vp9) in yuv420p;
// - .gif: each frame in the palette of FramePalette, so the viewer's colours
//   stay exact, looping for ever.
//
// The file is written at a path of the caller's (a temporary file that the
// caller renames); FFmpeg opens it by that name, since +faststart reads the
// file back to move the index, and only as a plain file whatever the name.
// Reasons of failure come without the file's name.
//
// The encoding is the video plugin's (video_encoder.h,
// quadrivue-render-video.so), loaded on first use from its one fixed place
// (plugin_library.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outputs/frame_image.h"
#include "outputs/video_container.h"

class VideoEncoder;

// Whether this build's FFmpeg has the encoder for `container`; when not, or
// when the plugin cannot be loaded, `error` is one line that names it.
bool videoEncoderAvailable(VideoContainer container, const std::string& path, std::string& error);

class VideoFile {
 public:
  VideoFile();
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Sets up the encoder and writes the file's header, with `title` as the
  // file's title where the container has one (MP4, WebM) and as a GIF's
  // comment, when it is not empty. The exit cleanup's signals are held while the plugin works, so
  // that its encoder threads never take them.
  bool open(VideoContainer container, int fps, int width, int height, const std::string& path,
            std::string& error, const std::string& title = {});
  // Each frame must have the size given to open.
  bool addFrame(const FrameImage& image, std::string& error);
  // The encoder's last frames and the file's trailer; the file is closed.
  bool finish(std::string& error);

 private:
  bool addGifComment(std::string& error) const;

  std::unique_ptr<VideoEncoder> encoder_;
  VideoContainer container_ = VideoContainer::kMp4;
  std::string path_;
  std::string title_;
};
