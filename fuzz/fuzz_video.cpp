// A downloaded preview video: the box walk that decides whether it is kept, then the decoder that
// plays a kept file, on any bytes (a file on the disk may predate the check or have been damaged).
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "platform/video_check.h"
#include "platform/video_decoder.h"

namespace {

// The decoder reads files only, so each input becomes an in-memory file to keep the disk out of it.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("fuzz_video", 0)) {
    size_t at = 0;
    while (fd_ >= 0 && at < size) {
      const ssize_t n = write(fd_, data + at, size - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    whole_ = fd_ >= 0 && at == size;
  }
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  bool whole() const { return whole_; }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
  bool whole_ = false;
};

// Enough frames to cross a start-over on the short previews, few enough to keep each input quick.
constexpr int kFramesPerInput = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)qm::videoFileProblem(data, size);
  MemoryFile file(data, size);
  if (!file.whole()) return 0;
  std::string error;
  auto decoder = qm::VideoDecoder::open(file.path(), &error);
  if (!decoder) return 0;
  const qm::VideoInfo& info = decoder->info();
  if (info.width <= 0 || info.height <= 0 || info.width > qm::kMaxVideoSide || info.height > qm::kMaxVideoSide)
    __builtin_trap();  // open promises a size within the limit
  qm::PixelBuffer rgba;
  for (int i = 0; i < kFramesPerInput && decoder->next(rgba, &error); ++i)
    if (rgba.size() != static_cast<size_t>(info.width) * info.height * 4) __builtin_trap();
  return 0;
}
