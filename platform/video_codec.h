// Where the game meets the FFmpeg code. That code is built into a module of its own, loaded with
// the first video that opens: FFmpeg's libraries bring most of the process's shared libraries, and
// linking them at every launch cost more than the rest of the start-up before the first frame.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/texture.h"
#include "platform/video_decoder.h"

namespace qm {

class VideoCodec {
 public:
  virtual ~VideoCodec() = default;
  virtual const VideoInfo& info() const = 0;
  // As VideoDecoder::next.
  virtual bool next(PixelBuffer& rgba, std::string* error) = 0;
};

// Raised whenever the shapes below change, so a module left from another build is refused.
inline constexpr int kVideoCodecAbi = 1;

struct VideoCodecModule {
  int abi = kVideoCodecAbi;
  size_t stringSize = sizeof(std::string);
  size_t bufferSize = sizeof(PixelBuffer);
  // As VideoDecoder::open.
  std::unique_ptr<VideoCodec> (*open)(const std::string& path, std::string* error, const std::atomic<bool>* stop) = nullptr;
};

// The module at this path, or null with the reason; a module of another build is refused. Loaded
// once and kept for the process's life.
const VideoCodecModule* loadVideoCodecModule(const std::string& path, std::string* error);

}  // namespace qm

// The module's one exported symbol.
extern "C" const qm::VideoCodecModule* qm_video_codec_module();
