// MP4 encoding over libavcodec and libavformat, written to memory.
#include "tools/artgen/video.h"

#include "tools/artgen/content_plan.h"
#include "tools/artgen/packs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace qm::artgen {

namespace {

// Turns drawn frames into an MP4 held in memory and plans the jobs that make preview videos. A job
// renders one picture, shrinks a copy, and gives each to encodePanPreview, which has encodeMp4
// call panFrame for every frame. encodeMp4 converts a frame to YUV and sends it to the codec;
// drain then moves finished packets to the muxer, whose output reaches the caller's vector through
// writeBytes and seekBytes. Failures travel up as false with a text in error, for which avError
// words the library's codes.
std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// The muxer seeks back to fill in box sizes, so the output is a growing buffer with a position.
struct MemoryOut {
  std::vector<uint8_t>* bytes;
  int64_t pos = 0;
};

// Overwrites or extends at the current position and never shortens the buffer. With 120 bytes
// held, writing 50 at position 100 replaces the last 20 and grows the buffer to 150. A position
// past the end leaves a gap of zeros.
int writeBytes(void* opaque, uint8_t* buf, int size) {
  auto& m = *static_cast<MemoryOut*>(opaque);
  const size_t end = static_cast<size_t>(m.pos) + static_cast<size_t>(size);
  if (m.bytes->size() < end) m.bytes->resize(end);
  // The address is taken after the resize, which may have moved the storage.
  std::memcpy(m.bytes->data() + m.pos, buf, static_cast<size_t>(size));
  m.pos = static_cast<int64_t>(end);
  return size;
}

// Returns the new position, or for AVSEEK_SIZE the total size without moving. AVSEEK_FORCE is a
// flag added to whence and has to be masked out before the comparison.
int64_t seekBytes(void* opaque, int64_t offset, int whence) {
  auto& m = *static_cast<MemoryOut*>(opaque);
  const auto size = static_cast<int64_t>(m.bytes->size());
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: m.pos = offset; break;
    case SEEK_CUR: m.pos += offset; break;
    case SEEK_END: m.pos = size + offset; break;
    default: return -1;
  }
  if (m.pos < 0) m.pos = 0;
  return m.pos;
}

// Owns the library objects, so every early return in encodeMp4 releases what exists by then.
// Members start as null, which the free functions accept.
struct Encoder {
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    // avio_context_free leaves the buffer alone, so it is freed first. It is reached through io
    // because the library may have replaced the one originally passed in.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    avformat_free_context(format);
  }
};

// Takes packets until the codec wants more input (EAGAIN) or has been flushed (EOF); both count as
// success. It must run after each frame sent and once more after the flush.
bool drain(Encoder& e, AVStream* stream, std::string& error) {
  for (;;) {
    int rc = avcodec_receive_packet(e.codec, e.packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) {
      error = "encoding failed: " + avError(rc);
      return false;
    }
    // The muxer may choose its own time base when the header is written. If the stream counts in
    // 1/15360 s, frame 1 at 30 a second becomes 512.
    av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
    e.packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, ready for the next
    // round.
    rc = av_interleaved_write_frame(e.format, e.packet);
    if (rc < 0) {
      error = "writing a packet failed: " + avError(rc);
      return false;
    }
  }
}

}  // namespace

// The set-up order matters: codec options, opening, stream parameters, header, frames, flush,
// trailer. A failure after out is cleared can leave a partial file in it, so use out only when the
// result is true.
bool encodeMp4(const VideoSpec& spec, const std::function<RgbImage(int index)>& draw, std::vector<uint8_t>& out,
               std::string& error) {
  // The log level is global to the process, so it is set just once.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 || spec.height % 2 || spec.frames <= 0 || spec.fps <= 0) {
    error = "a video needs an even size and at least one frame";
    return false;
  }
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) {
    error = "this libavcodec has no MPEG-4 encoder";
    return false;
  }
  out.clear();
  // Declared before the Encoder, so it is destroyed after the I/O context that points to it.
  MemoryOut sink{&out};
  Encoder e;
  int rc = avformat_alloc_output_context2(&e.format, nullptr, "mp4", nullptr);
  if (rc < 0 || !e.format) {
    error = "no MP4 muxer: " + avError(rc);
    return false;
  }
  constexpr int kIoBuffer = 1 << 16;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  e.io = avio_alloc_context(buffer, kIoBuffer, 1, &sink, nullptr, writeBytes, seekBytes);
  if (!e.io) {
    // Without a context the Encoder has no way to reach this buffer, so it is freed here.
    av_free(buffer);
    error = "out of memory";
    return false;
  }
  e.format->pb = e.io;
  e.format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;

  AVStream* stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!stream || !e.codec || !e.frame || !e.packet) {
    error = "out of memory";
    return false;
  }
  e.codec->width = spec.width;
  e.codec->height = spec.height;
  // One tick per frame, which lets the frame index serve as its time stamp.
  e.codec->time_base = {1, spec.fps};
  e.codec->framerate = {spec.fps, 1};
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->gop_size = spec.fps;  // a key frame a second, so starting over is cheap
  // Without B-frames, packets leave the encoder in display order.
  e.codec->max_b_frames = 0;
  e.codec->thread_count = 1;
  e.codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
  // The library expects the quantizer in lambda units. Values outside 2 to 31 are clamped, so 50
  // acts as 31.
  e.codec->global_quality = FF_QP2LAMBDA * std::clamp(spec.quantizer, 2, 31);
  // MP4 keeps the codec's set-up data in the file header. The flag must be set before the codec is
  // opened.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((rc = avcodec_open2(e.codec, codec, nullptr)) < 0) {
    error = "the encoder would not open: " + avError(rc);
    return false;
  }
  // Copied after opening, when the codec has filled in its set-up data, and before the header that
  // stores it.
  avcodec_parameters_from_context(stream->codecpar, e.codec);
  stream->time_base = e.codec->time_base;
  if ((rc = avformat_write_header(e.format, nullptr)) < 0) {
    error = "writing the header failed: " + avError(rc);
    return false;
  }

  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = spec.width;
  e.frame->height = spec.height;
  if (av_frame_get_buffer(e.frame, 0) < 0) {
    error = "out of memory";
    return false;
  }
  e.scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!e.scaler) {
    error = "no colour conversion";
    return false;
  }
  for (int i = 0; i < spec.frames; ++i) {
    RgbImage picture = draw(i);
    if (picture.width != spec.width || picture.height != spec.height) {
      error = "frame " + std::to_string(i) + " has the wrong size";
      return false;
    }
    // The encoder may still hold a reference to the previous frame's data; this gives the frame a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(e.frame) < 0) {
      error = "out of memory";
      return false;
    }
    const uint8_t* planes[1] = {picture.pixels.data()};
    const int strides[1] = {spec.width * 3};
    sws_scale(e.scaler, planes, strides, 0, spec.height, e.frame->data, e.frame->linesize);
    e.frame->pts = i;
    e.frame->quality = e.codec->global_quality;  // a fixed quantizer is read from each frame
    if ((rc = avcodec_send_frame(e.codec, e.frame)) < 0) {
      error = "encoding failed: " + avError(rc);
      return false;
    }
    if (!drain(e, stream, error)) return false;
  }
  // A null frame tells the encoder that the input has ended, so the next drain collects whatever
  // it held back.
  avcodec_send_frame(e.codec, nullptr);
  if (!drain(e, stream, error)) return false;
  if ((rc = av_write_trailer(e.format)) < 0) {
    error = "writing the trailer failed: " + avError(rc);
    return false;
  }
  // Pushes the bytes still in the I/O buffer into out before the caller reads it.
  avio_flush(e.io);
  return true;
}

RgbImage panFrame(const RgbImage& picture, int width, int height, int index, int count) {
  RgbImage frame(width, height);
  if (picture.width <= 0 || picture.height <= 0 || count <= 0) return frame;
  const float shortSide = static_cast<float>(std::min(picture.width, picture.height));
  const float window = shortSide * 0.75f;
  // The last index is count - 1, one step short of a full turn. With 4 frames the angles are 0,
  // 90, 180 and 270 degrees, so looping repeats no frame.
  const float angle = 6.2831853f * static_cast<float>(index) / static_cast<float>(count);
  // The window's centre circles within the picture's free room, so the last frame meets the first.
  const float roomX = (picture.width - window) * 0.5f, roomY = (picture.height - window) * 0.5f;
  const float cx = picture.width * 0.5f + roomX * std::cos(angle);
  const float cy = picture.height * 0.5f + roomY * std::sin(angle);
  const float scaleX = window / width, scaleY = window / height;
  for (int y = 0; y < height; ++y) {
    // The halves map pixel centres to pixel centres. Clamping keeps the row inside the picture,
    // and y1 repeats the last row at the bottom edge.
    const float sy = std::clamp(cy - window * 0.5f + (y + 0.5f) * scaleY - 0.5f, 0.f, picture.height - 1.f);
    const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, picture.height - 1);
    const float fy = sy - y0;
    uint8_t* dst = frame.row(y);
    for (int x = 0; x < width; ++x) {
      const float sx = std::clamp(cx - window * 0.5f + (x + 0.5f) * scaleX - 0.5f, 0.f, picture.width - 1.f);
      const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, picture.width - 1);
      const float fx = sx - x0;
      const uint8_t* a = picture.row(y0) + x0 * 3;
      const uint8_t* b = picture.row(y0) + x1 * 3;
      const uint8_t* c = picture.row(y1) + x0 * 3;
      const uint8_t* d = picture.row(y1) + x1 * 3;
      for (int k = 0; k < 3; ++k)
        dst[x * 3 + k] = static_cast<uint8_t>(lerp(lerp(a[k], b[k], fx), lerp(c[k], d[k], fx), fy) + 0.5f);
    }
  }
  return frame;
}

bool encodePanPreview(const RgbImage& poster, int sidePx, double seconds, std::vector<uint8_t>& out,
                      std::string& error) {
  VideoSpec spec;
  // Clears the lowest bit to make the side even, as encodeMp4 demands: 97 becomes 96.
  spec.width = spec.height = sidePx & ~1;
  spec.fps = 30;
  spec.frames = std::max(1, static_cast<int>(std::lround(seconds * spec.fps)));
  spec.quantizer = 10;  // about 1 MB for three seconds at 540 a side: a preview, not the pictures
  return encodeMp4(
      spec, [&](int i) { return panFrame(poster, spec.width, spec.height, i, spec.frames); }, out, error);
}

PreviewSize previewSize(const Profile& profile) {
  return profile.name == "small" ? PreviewSize{96, 1.0} : PreviewSize{540, 3.0};
}

Job previewVideosJob(std::string bigPath, std::string minPath, std::function<RgbImage(int sidePx)> source,
                     const Profile& profile) {
  const PreviewSize size = previewSize(profile);
  // The pan shows 3/4 of the picture at a time; a little more than that many pixels keeps it sharp.
  const int sourceSide = size.sidePx * 3 / 2;
  Job job;
  job.primaryPath = bigPath;
  // Seconds: the picture, then sampling and encoding at about 25 ns a pixel of frame (both videos).
  job.cost = 0.3 * sourceSide * sourceSide / 1e6 + 2.5e-8 * size.sidePx * size.sidePx * size.seconds * 30 * 1.25;
  // Captures copies, because the job runs after this function has returned.
  job.run = [=](std::vector<OutputFile>& out, std::string& error) {
    const RgbImage picture = source(sourceSide);
    const int minSide = size.sidePx / 2;
    const RgbImage smaller = downscale(picture, minSide * 3 / 2, minSide * 3 / 2);
    OutputFile big{bigPath, {}}, small{minPath, {}};
    if (!encodePanPreview(picture, size.sidePx, size.seconds, big.bytes, error)) return false;
    if (!encodePanPreview(smaller, minSide, size.seconds, small.bytes, error)) return false;
    // Both files are handed over only once both have been encoded, so a failed job adds neither.
    out.push_back(std::move(big));
    out.push_back(std::move(small));
    return true;
  };
  return job;
}

std::vector<Job> planPreviewVideos(const Profile& profile, uint64_t seed) {
  std::vector<Job> jobs;
  for (const PackPlan& p : packCatalogue(profile))
    jobs.push_back(previewVideosJob(p.videoPath(false), p.videoPath(true), [p, seed](int side) {
      return renderPackPicture(p, 1, seed, {side, side});
    }, profile));
  return jobs;
}

}  // namespace qm::artgen
