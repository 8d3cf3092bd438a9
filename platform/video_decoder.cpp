// VideoDecoder: the file checks here, the decoding in the FFmpeg module, loaded on first use.
#include "platform/video_decoder.h"

#include <sys/stat.h>

#include "platform/video_codec.h"

// Defined when the FFmpeg code is linked into the program itself (the fuzz builds); the game loads it.
extern "C" __attribute__((weak)) const qm::VideoCodecModule* qm_video_codec_module();

namespace qm {

namespace {

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

const VideoCodecModule* theModule(std::string* error) {
  std::string why;
  const VideoCodecModule* module = sharedModule<VideoCodecModule>(qm_video_codec_module, &why);
  if (!module) fail(error, "no video decoder (" + why + ")");
  return module;
}

}  // namespace

VideoDecoder::VideoDecoder(std::unique_ptr<VideoCodec> codec) : codec_(std::move(codec)), info_(codec_->info()) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string* error,
                                                 const std::atomic<bool>* stop) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(error, "no such file");
    return nullptr;
  }
  if (st.st_size > kMaxVideoFileBytes) {
    fail(error, "file of " + std::to_string(st.st_size) + " bytes is larger than a preview may be");
    return nullptr;
  }
  const VideoCodecModule* module = theModule(error);
  if (!module) return nullptr;
  std::unique_ptr<VideoCodec> codec = module->open(path, error, stop);
  if (!codec) return nullptr;
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(codec)));
}

bool VideoDecoder::next(PixelBuffer& rgba, std::string* error) {
  if (!codec_->next(rgba, error)) return false;
  ++delivered_;
  return true;
}

}  // namespace qm
