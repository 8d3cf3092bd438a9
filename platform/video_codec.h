// Where the game meets the FFmpeg code, built into a module of its own (platform/module_loader.h),
// loaded with the first video that opens.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/module_loader.h"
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

struct VideoCodecModule {
  static constexpr int kAbi = 2;  // raised whenever the shapes below change
  static constexpr const char* kSymbol = "qm_video_codec_module";
  static constexpr const char* kFile = "libqm_video_codec.so";
  static constexpr const char* kWhat = "video";
  static constexpr const char* kWithout = "videos show their still pictures";
  ModuleStamp stamp = stampOf<VideoCodecModule>();
  size_t bufferSize = sizeof(PixelBuffer);
  // As VideoDecoder::open.
  std::unique_ptr<VideoCodec> (*open)(const std::string& path, std::string* error, const std::atomic<bool>* stop) = nullptr;
  bool complete() const { return bufferSize == sizeof(PixelBuffer) && open; }
};

// The module at this path, or null with the reason; a module of another build is refused. Loaded
// once and kept for the process's life.
inline const VideoCodecModule* loadVideoCodecModule(const std::string& path, std::string* error) {
  return openModule<VideoCodecModule>(path, error);
}

}  // namespace qm

// The module's one exported symbol.
extern "C" const qm::VideoCodecModule* qm_video_codec_module();
