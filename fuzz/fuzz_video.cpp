// Downloaded preview videos: the box walk every download gets, then the decoder over the same bytes
// whether the walk let them through or not (a file on the device may be anything), a few frames.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/video_check.h"
#include "platform/video_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)qm::videoFileProblem(data, size);
  // The decoder plays files, so each input becomes this process's one scratch file.
  static const std::string path = "/tmp/qm-fuzz-video-" + std::to_string(::getpid()) + ".mp4";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  if (auto decoder = qm::VideoDecoder::open(path, &error)) {
    qm::PixelBuffer frame;
    for (int i = 0; i < 8 && decoder->next(frame, &error); ++i) {
    }
  }
  std::remove(path.c_str());
  return 0;
}
