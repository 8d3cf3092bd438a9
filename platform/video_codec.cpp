// VideoCodec over libavformat, libavcodec and libswscale: the module loaded with the first video.
#include "platform/video_codec.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace qm {

namespace {

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// FFmpeg calls this during blocking input and gives up when it returns 1. A null flag means the
// work is never interrupted.
int interruptRequested(void* opaque) {
  auto* stop = static_cast<const std::atomic<bool>*>(opaque);
  return stop && stop->load(std::memory_order_relaxed) ? 1 : 0;
}

// Broken files make FFmpeg talk on stderr; our callers log one line of their own instead.
void quietLibraries() {
  // The log level is one setting for the whole library, so it is set once however many videos
  // open.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// reason.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// A pass over the file in which every packet fails to decode is not worth waiting through.
constexpr int kMaxBadPacketsInARow = 64;

// Owns every FFmpeg object of one open video. openCodec() fills the fields step by step, and
// next() then drives them. The pointers start as null, so an object abandoned halfway through
// opening is still released properly by the destructor.
class FfmpegCodec final : public VideoCodec {
 public:
  const VideoInfo& info() const override { return info_; }
  bool next(PixelBuffer& rgba, std::string* error) override;

  VideoInfo info_;
  // Counts frames over all passes, while inPass starts again at zero with each rewind.
  int64_t delivered_ = 0;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  // Borrowed from the caller: the flag must outlive this object, as both next() and the interrupt
  // callback read it.
  const std::atomic<bool>* stop = nullptr;
  bool draining = false;
  int64_t inPass = 0;
  // Packets the decoder refused since the last delivered frame; accepted packets and rewinds do
  // not reset it.
  int badPackets = 0;
  // The converter's vector loops write whole blocks of pixels past a row's end, so it writes into
  // rows with room to spare and only the picture is copied out.
  uint8_t* converted = nullptr;
  int convertedStride = 0;

  ~FfmpegCodec() override {
    av_free(converted);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
  bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

std::unique_ptr<VideoCodec> openCodec(const std::string& path, std::string* error, const std::atomic<bool>* stop) {
  quietLibraries();
  auto impl = std::make_unique<FfmpegCodec>();
  impl->stop = stop;
  // The context is allocated by hand, not by avformat_open_input, so that the interrupt callback
  // is in place before the first read.
  impl->format = avformat_alloc_context();
  if (!impl->format) {
    fail(error, "out of memory");
    return nullptr;
  }
  impl->format->interrupt_callback.callback = interruptRequested;
  impl->format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
  // Limits the library to local files and to the MP4 family of containers, whatever the file's
  // contents ask for.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
  const AVInputFormat* mp4 = av_find_input_format("mp4");
  int rc = avformat_open_input(&impl->format, path.c_str(), mp4, &options);
  // The open call leaves the options it did not use in the dictionary, so it is freed on success
  // and failure alike.
  av_dict_free(&options);
  if (rc < 0) {
    impl->format = nullptr;  // freed by the failed open
    fail(error, "not an MP4 video (" + avError(rc) + ")");
    return nullptr;
  }
  if ((rc = avformat_find_stream_info(impl->format, nullptr)) < 0) {
    fail(error, "unreadable stream information (" + avError(rc) + ")");
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (impl->stream < 0 || !codec) {
    fail(error, "no video stream");
    return nullptr;
  }
  AVStream* stream = impl->format->streams[impl->stream];
  if (codec->id != AV_CODEC_ID_MPEG4 && codec->id != AV_CODEC_ID_H264) {
    fail(error, std::string("video codec ") + codec->name + " is not one previews use");
    return nullptr;
  }
  // Checked before the buffer below is sized from these numbers; w and h stay the output size for
  // the object's whole life.
  const int w = stream->codecpar->width, h = stream->codecpar->height;
  if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide) {
    fail(error, "picture of " + std::to_string(w) + "x" + std::to_string(h) + " is beyond " +
                    std::to_string(kMaxVideoSide) + " a side");
    return nullptr;
  }
  // Tells the demuxer to drop the packets of sound and other streams, which would be read for
  // nothing.
  for (unsigned i = 0; i < impl->format->nb_streams; ++i)
    if (static_cast<int>(i) != impl->stream) impl->format->streams[i]->discard = AVDISCARD_ALL;

  impl->codec = avcodec_alloc_context3(codec);
  if (!impl->codec || avcodec_parameters_to_context(impl->codec, stream->codecpar) < 0) {
    fail(error, "decoder set-up failed");
    return nullptr;
  }
  impl->codec->thread_count = 1;  // one worker per player is enough for a preview
  if ((rc = avcodec_open2(impl->codec, codec, nullptr)) < 0) {
    fail(error, "decoder would not open (" + avError(rc) + ")");
    return nullptr;
  }
  impl->packet = av_packet_alloc();
  impl->frame = av_frame_alloc();
  // Rounds the width up to a multiple of 64 pixels, at 4 bytes each: a width of 500 gives 512 * 4
  // = 2048 bytes a row. Two extra rows leave room after the last one.
  impl->convertedStride = ((w + 63) / 64) * 64 * 4;
  impl->converted = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(impl->convertedStride) * (h + 2)));
  if (!impl->packet || !impl->frame || !impl->converted) {
    fail(error, "out of memory");
    return nullptr;
  }

  // The average rate is preferred and the stream's base rate is the fallback. A rate that is
  // missing or outside 1 to 120 becomes 30, so 240 is reported as 30, while 30000/1001 stays about
  // 29.97.
  AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
  if (!(fps >= 1 && fps <= 120)) fps = 30.0;

  impl->info_ = {w, h, fps};
  return impl;
}

// Asks the decoder for a frame first and feeds it a packet only when it wants more, because one
// packet may yield no frame or several. At the end of the file it rewinds and carries on, so a
// playable video never ends; false comes only from a stop or an error.
bool FfmpegCodec::next(PixelBuffer& rgba, std::string* error) {
  FfmpegCodec& d = *this;
  for (;;) {
    if (d.stopped()) return fail(error, "stopped");
    int rc = avcodec_receive_frame(d.codec, d.frame);
    if (rc == 0) {
      // A frame can differ from the size the stream declared, so the limit is checked again for
      // each one.
      const int fw = d.frame->width, fh = d.frame->height;
      if (fw <= 0 || fh <= 0 || fw > kMaxVideoSide || fh > kMaxVideoSide) {
        av_frame_unref(d.frame);
        return fail(error, "a frame of " + std::to_string(fw) + "x" + std::to_string(fh) + " is beyond the limit");
      }
      // A stream whose frames change size mid-way is scaled to the size it declared.
      d.scaler = sws_getCachedContext(d.scaler, fw, fh, static_cast<AVPixelFormat>(d.frame->format), info_.width,
                                      info_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!d.scaler) {
        av_frame_unref(d.frame);
        return fail(error, "no conversion from the frame's pixel format");
      }
      // RGBA is a packed format, so only the first plane and stride are used.
      uint8_t* planes[4] = {d.converted, nullptr, nullptr, nullptr};
      int strides[4] = {d.convertedStride, 0, 0, 0};
      sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, fh, planes, strides);
      av_frame_unref(d.frame);
      // The caller's rows are packed without padding: a width of 500 copies 2000 of each 2048
      // bytes.
      const size_t rowBytes = static_cast<size_t>(info_.width) * 4;
      rgba.resize(rowBytes * info_.height);
      for (int y = 0; y < info_.height; ++y)
        std::memcpy(rgba.data() + rowBytes * y, d.converted + static_cast<size_t>(d.convertedStride) * y, rowBytes);
      ++d.inPass;
      ++delivered_;
      d.badPackets = 0;
      return true;
    }
    if (rc == AVERROR(EAGAIN)) {
      rc = av_read_frame(d.format, d.packet);
      if (rc < 0) {
        // The end of the file, or where a cut file breaks off: what was read still decodes.
        if (d.stopped()) return fail(error, "stopped");
        // A null packet tells the decoder that no more input comes. It then hands out the frames
        // it still holds and after them reports AVERROR_EOF, which leads to the rewind below.
        avcodec_send_packet(d.codec, nullptr);
        d.draining = true;
        continue;
      }
      if (d.packet->stream_index == d.stream) {
        const int sent = avcodec_send_packet(d.codec, d.packet);
        // The counter is raised before the comparison, so 64 refused packets are tolerated and the
        // 65th ends the decoding.
        if (sent < 0 && sent != AVERROR(EAGAIN) && ++d.badPackets > kMaxBadPacketsInARow) {
          av_packet_unref(d.packet);
          return fail(error, "the video data does not decode (" + avError(sent) + ")");
        }
      }
      // av_read_frame hands over a new reference each time, so the packet is released whichever
      // stream it belongs to.
      av_packet_unref(d.packet);
      continue;
    }
    if (rc == AVERROR_EOF) {
      // Without this check a file that yields no frame would be rewound and read again forever.
      if (d.inPass == 0) return fail(error, delivered_ == 0 ? "no frame decodes" : "no frame on starting over");
      AVStream* stream = d.format->streams[d.stream];
      const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
      // Seeking backward lands on a key frame at or before the start, from which decoding can
      // begin.
      if ((rc = av_seek_frame(d.format, d.stream, start, AVSEEK_FLAG_BACKWARD)) < 0)
        return fail(error, "cannot start over (" + avError(rc) + ")");
      // A drained decoder accepts no packets until it is flushed.
      avcodec_flush_buffers(d.codec);
      d.draining = false;
      d.inPass = 0;
      continue;
    }
    return fail(error, "decoding failed (" + avError(rc) + ")");
  }
}

}  // namespace
}  // namespace qm

extern "C" __attribute__((visibility("default"))) const qm::VideoCodecModule* qm_video_codec_module() {
  // Built once, on the first call, and kept in static storage, so the returned pointer stays valid
  // while the module is loaded. The stamp and buffer size take the values this module was compiled
  // with, which lets complete() notice a PixelBuffer of another size.
  static const qm::VideoCodecModule module = [] {
    qm::VideoCodecModule m;
    m.open = &qm::openCodec;
    return m;
  }();
  return &module;
}
