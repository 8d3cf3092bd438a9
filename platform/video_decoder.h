// Decodes a local video file into RGBA frames, one after another, starting over at its end.
//
// Only the containers and codecs the content server serves are opened (MP4 with MPEG-4 part 2 or
// H.264), only from the local file system, and only within the size limits below: a file from the
// network is hostile, and an obscure demuxer is where decoders are weakest. Not thread-safe: one
// thread uses a decoder at a time.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/texture.h"

namespace qm {

inline constexpr int kMaxVideoSide = 1920;
inline constexpr int64_t kMaxVideoFileBytes = int64_t{32} << 20;

struct VideoInfo {
  int width = 0, height = 0;
  double fps = 30;
};

class VideoCodec;

// Opening the first video loads the FFmpeg module (libqm_video_codec.so beside the executable); when
// it cannot be loaded, every open fails with the reason, logged once.
class VideoDecoder {
 public:
  // Null with the reason in *error when the file is missing, too large, not a video we play, or
  // declares a picture beyond kMaxVideoSide. A set `stop` flag breaks off opening and decoding.
  static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string* error,
                                            const std::atomic<bool>* stop = nullptr);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  const VideoInfo& info() const { return info_; }
  // The next frame as width × height RGBA, rows from the top (the buffer is resized to fit). At the
  // end of the file it starts over. False with the reason when no further frame can be had (a pass
  // over the file gave none, the file broke off, or stop was set).
  bool next(PixelBuffer& rgba, std::string* error);
  // Frames delivered so far, over every pass.
  int64_t framesDecoded() const { return delivered_; }

 private:
  explicit VideoDecoder(std::unique_ptr<VideoCodec> codec);
  std::unique_ptr<VideoCodec> codec_;
  VideoInfo info_;
  int64_t delivered_ = 0;
};

}  // namespace qm
