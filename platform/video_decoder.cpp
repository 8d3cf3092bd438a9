// VideoDecoder: the file checks here, the decoding in the FFmpeg module, loaded on first use.
#include "platform/video_decoder.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>

#include "platform/log.h"
#include "platform/video_codec.h"

#ifndef QM_VIDEO_CODEC_MODULE
#define QM_VIDEO_CODEC_MODULE "libqm_video_codec.so"
#endif

// Defined when the FFmpeg code is linked into the program itself (the fuzz builds); the game loads it.
extern "C" __attribute__((weak)) const qm::VideoCodecModule* qm_video_codec_module();

namespace qm {

namespace {

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Beside the executable, found through /proc: no search path that someone else could put a file on.
std::string modulePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : exe.parent_path()) / QM_VIDEO_CODEC_MODULE;
}

const VideoCodecModule* theModule(std::string* error) {
  static std::once_flag once;
  static const VideoCodecModule* module = nullptr;
  static std::string why;
  std::call_once(once, [] {
    if (qm_video_codec_module) {
      module = qm_video_codec_module();
      return;
    }
    const std::string path = modulePath();
    module = loadVideoCodecModule(path, &why);
    if (!module) logLine("video: cannot load " + path + " (" + why + "); videos show their still pictures");
  });
  if (!module) fail(error, "no video decoder (" + why + ")");
  return module;
}

}  // namespace

const VideoCodecModule* loadVideoCodecModule(const std::string& path, std::string* error) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    fail(error, why ? why : "cannot be opened");
    return nullptr;
  }
  auto entry = reinterpret_cast<const VideoCodecModule* (*)()>(::dlsym(handle, "qm_video_codec_module"));
  const VideoCodecModule* m = entry ? entry() : nullptr;
  if (!m || m->abi != kVideoCodecAbi || m->stringSize != sizeof(std::string) || m->bufferSize != sizeof(PixelBuffer) ||
      !m->open) {
    fail(error, entry ? "a module of another build" : "not a video module");
    ::dlclose(handle);
    return nullptr;
  }
  return m;  // kept open: its code backs every decoder made from it
}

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
