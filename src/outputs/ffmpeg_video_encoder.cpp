// The video plugin: VideoFile's encoding with FFmpeg's libraries, loaded by
// the renderer only when a video is asked for.
#include "outputs/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstring>
#include <memory>

#include "outputs/frame_palette.h"

namespace {

// Every encoder thread holds frames of its own, and more than a few gain
// nothing on frames this small; frames 9 and 16 times as large (--scale 3
// and 4) get half as many, to stay in 2 GB of address space. A count fixed
// by the size also keeps the bytes the same on every machine.
int encoderThreads(int width, int height) {
  constexpr long kLargeFrame = 4L * 800 * 600;
  return static_cast<long>(width) * height > kLargeFrame ? 2 : 4;
}

struct ContainerCodec {
  const char* muxer;
  const char* encoder;
  const char* description;  // for the line that says it is missing
};

ContainerCodec codecOf(VideoContainer container) {
  switch (container) {
    case VideoContainer::kWebm:
      return {"webm", "libvpx-vp9", "VP9"};
    case VideoContainer::kGif:
      return {"gif", "gif", "GIF"};
    default:
      return {"mp4", "libx264", "H.264"};
  }
}

std::string reasonOf(int status) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  av_strerror(status, text, sizeof text);
  return text;
}

bool failed(int status, std::string& error) {
  if (status >= 0) return false;
  error = reasonOf(status);
  return true;
}

// The encoder's settings: sharp one-pixel lines on white want a high
// quality, and the encoders their usual speed.
void tune(VideoContainer container, AVCodecContext* context) {
  switch (container) {
    case VideoContainer::kMp4:
      av_opt_set(context->priv_data, "preset", "medium", 0);
      av_opt_set(context->priv_data, "crf", "18", 0);
      // Each frame looked ahead or waiting for its B-frames is held whole,
      // with its lower resolution copies: those were most of a video run's
      // memory. The viewer's frames gain nothing from B-frames: a steady
      // turn is as large and as close to its pictures without them, and
      // "><", whose frames step back and forth, a tenth as large.
      context->max_b_frames = 0;
      av_opt_set(context->priv_data, "rc-lookahead", "3", 0);
      break;
    case VideoContainer::kWebm:
      context->bit_rate = 0;
      av_opt_set(context->priv_data, "crf", "24", 0);
      av_opt_set(context->priv_data, "deadline", "good", 0);
      av_opt_set(context->priv_data, "cpu-used", "4", 0);
      av_opt_set(context->priv_data, "row-mt", "1", 0);
      // The 25 frames it would hold ahead change no byte of the viewer's
      // videos, and took a sixth of a video run's memory.
      av_opt_set(context->priv_data, "lag-in-frames", "0", 0);
      break;
    case VideoContainer::kGif:
      break;
  }
}

struct Codec {
  VideoContainer container = VideoContainer::kMp4;
  AVFormatContext* format = nullptr;
  AVCodecContext* context = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  FramePalette palette;

  ~Codec() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    if (format != nullptr) {
      avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

// The file's name comes quoted by the program, as it stands in the line.
bool encoderAvailable(VideoContainer container, const std::string& quotedPath, std::string& error) {
  const ContainerCodec codec = codecOf(container);
  if (avcodec_find_encoder_by_name(codec.encoder) != nullptr &&
      av_guess_format(codec.muxer, nullptr, nullptr) != nullptr) {
    return true;
  }
  error = "cannot write " + quotedPath + ": this build of FFmpeg has no " + codec.description +
          " encoder (" + codec.encoder + ")";
  return false;
}

class FfmpegVideoEncoder : public VideoEncoder {
 public:
  bool open(VideoContainer container, int fps, int width, int height, const std::string& path,
            const std::string& title, std::string& error) override;
  bool addFrame(const FrameImage& image, std::string& error) override;
  bool finish(std::string& error) override;

 private:
  bool drain(std::string& error);

  std::unique_ptr<Codec> codec_;
  int framesAdded_ = 0;
};

// The output, the stream, the encoder's context, a frame and a packet.
bool allocateParts(Codec& c, const AVCodec* encoder, const char* muxer, const std::string& url,
                   std::string& error) {
  if (failed(avformat_alloc_output_context2(&c.format, nullptr, muxer, url.c_str()), error))
    return false;
  c.format->protocol_whitelist = av_strdup("file");
  // Matroska's writer would date the file and give it random identifiers.
  if (c.container == VideoContainer::kWebm) c.format->flags |= AVFMT_FLAG_BITEXACT;
  c.stream = avformat_new_stream(c.format, nullptr);
  c.context = avcodec_alloc_context3(encoder);
  c.frame = av_frame_alloc();
  c.packet = av_packet_alloc();
  if (c.format->protocol_whitelist == nullptr || c.stream == nullptr || c.context == nullptr ||
      c.frame == nullptr || c.packet == nullptr) {
    error = reasonOf(AVERROR(ENOMEM));
    return false;
  }
  return true;
}

void configure(AVCodecContext* context, VideoContainer container, int fps, int width, int height,
               bool globalHeader) {
  context->width = width;
  context->height = height;
  context->time_base = AVRational{1, fps};
  context->framerate = AVRational{fps, 1};
  context->pix_fmt = container == VideoContainer::kGif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
  if (container != VideoContainer::kGif) {
    // What swscale's RGB to YUV conversion gives, so players turn it back.
    context->color_range = AVCOL_RANGE_MPEG;
    context->colorspace = AVCOL_SPC_SMPTE170M;
  }
  context->thread_count = encoderThreads(width, height);
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  tune(container, context);
}

// The frame each picture is put in, and for YUV the conversion into it.
bool prepareFrame(Codec& c, std::string& error) {
  const AVCodecContext* context = c.context;
  c.frame->format = context->pix_fmt;
  c.frame->width = context->width;
  c.frame->height = context->height;
  if (failed(av_frame_get_buffer(c.frame, 0), error)) return false;
  if (c.container == VideoContainer::kGif) return true;
  c.scaler =
      sws_getContext(context->width, context->height, AV_PIX_FMT_RGB24, context->width,
                     context->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (c.scaler == nullptr) {
    error = "the frames cannot be converted to yuv420p";
    return false;
  }
  return true;
}

// Opens the file, by the file protocol alone, and writes the container's header.
bool startFile(Codec& c, const std::string& url, std::string& error) {
  AVDictionary* ioOptions = nullptr;
  av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
  const int opened = avio_open2(&c.format->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &ioOptions);
  av_dict_free(&ioOptions);
  if (failed(opened, error)) return false;

  AVDictionary* muxerOptions = nullptr;
  if (c.container == VideoContainer::kMp4) av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
  if (c.container == VideoContainer::kGif) av_dict_set(&muxerOptions, "loop", "0", 0);
  const int written = avformat_write_header(c.format, &muxerOptions);
  av_dict_free(&muxerOptions);
  return !failed(written, error);
}

bool FfmpegVideoEncoder::open(VideoContainer container, int fps, int width, int height,
                              const std::string& path, const std::string& title,
                              std::string& error) {
  // The libraries' own notes would go to standard error; a failure is said
  // there in one line of ours.
  av_log_set_level(AV_LOG_QUIET);
  codec_ = std::make_unique<Codec>();
  Codec& c = *codec_;
  c.container = container;
  const ContainerCodec names = codecOf(container);
  const AVCodec* encoder = avcodec_find_encoder_by_name(names.encoder);
  if (encoder == nullptr) {
    error = std::string("this build of FFmpeg has no ") + names.encoder;
    return false;
  }
  // The file protocol whatever the name holds: a name such as "concat:a|b"
  // is a file name here.
  const std::string url = "file:" + path;
  if (!allocateParts(c, encoder, names.muxer, url, error)) return false;
  if (!title.empty()) av_dict_set(&c.format->metadata, "title", title.c_str(), 0);
  configure(c.context, container, fps, width, height,
            (c.format->oformat->flags & AVFMT_GLOBALHEADER) != 0);
  if (failed(avcodec_open2(c.context, encoder, nullptr), error)) return false;
  if (failed(avcodec_parameters_from_context(c.stream->codecpar, c.context), error)) return false;
  c.stream->time_base = c.context->time_base;
  return prepareFrame(c, error) && startFile(c, url, error);
}

bool FfmpegVideoEncoder::addFrame(const FrameImage& image, std::string& error) {
  Codec& c = *codec_;
  if (image.width != c.context->width || image.height != c.context->height) {
    error = "a frame has another size than the video";
    return false;
  }
  if (failed(av_frame_make_writable(c.frame), error)) return false;
  if (c.container == VideoContainer::kGif) {
    c.palette.map(image, c.frame->data[0], c.frame->linesize[0]);
    std::memcpy(c.frame->data[1], c.palette.entries(), AVPALETTE_SIZE);
  } else {
    const int stride = image.width * 3;
    // GL's rows run bottom up: start at the last and step backwards.
    const std::ptrdiff_t lastRow = static_cast<std::ptrdiff_t>(image.height - 1) * stride;
    const uint8_t* rows[1] = {image.bottomUp ? image.rgb + lastRow : image.rgb};
    const int strides[1] = {image.bottomUp ? -stride : stride};
    sws_scale(c.scaler, rows, strides, 0, image.height, c.frame->data, c.frame->linesize);
  }
  c.frame->pts = framesAdded_;
  if (failed(avcodec_send_frame(c.context, c.frame), error)) return false;
  ++framesAdded_;
  return drain(error);
}

bool FfmpegVideoEncoder::drain(std::string& error) {
  Codec& c = *codec_;
  for (;;) {
    const int status = avcodec_receive_packet(c.context, c.packet);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (failed(status, error)) return false;
    // Every frame lasts one period, the last one too.
    if (c.packet->duration == 0) c.packet->duration = 1;
    av_packet_rescale_ts(c.packet, c.context->time_base, c.stream->time_base);
    c.packet->stream_index = c.stream->index;
    if (failed(av_interleaved_write_frame(c.format, c.packet), error)) return false;
  }
}

bool FfmpegVideoEncoder::finish(std::string& error) {
  Codec& c = *codec_;
  if (failed(avcodec_send_frame(c.context, nullptr), error)) return false;
  if (!drain(error)) return false;
  if (failed(av_write_trailer(c.format), error)) return false;
  const int errorSoFar = c.format->pb->error;
  if (failed(errorSoFar, error)) return false;
  return !failed(avio_closep(&c.format->pb), error);
}

VideoEncoder* createEncoder() { return new FfmpegVideoEncoder(); }

const VideoPlugin kPlugin = {kVideoPluginInterface, encoderAvailable, createEncoder};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoPlugin* quadrivue_video_plugin() {
  return &kPlugin;
}
