/*
 * Reads a film's facts once at open time: its path, duration, whether it has a video stream, and
 * that stream's display matrix. It then releases the input. frameAt reopens the file on each call
 * and seeks near the requested time. It decodes up to the frame on display, converts it to RGBA,
 * turns it by the matrix's rotation, and can shrink it. All state sits in Impl, behind the public
 * methods.
 */
#include "platform/media/MediaAsset.h"

#include <algorithm>
#include <cmath>

#include "platform/media/AvSupport.h"

namespace ql::platform {

struct MediaAsset::Impl {
  std::string path;
  MediaTime duration;
  bool hasVideo = false;
  // The identity matrix in 16.16 fixed point, where 0x10000 is 1.0.
  std::array<int32_t, 4> transform{0x10000, 0, 0, 0x10000};
};

MediaAsset::MediaAsset() : impl_(std::make_unique<Impl>()) {}
MediaAsset::~MediaAsset() = default;

std::shared_ptr<MediaAsset> MediaAsset::open(const std::string& pathOrFileUrl) {
  av::Input input = av::openInput(pathOrFileUrl);
  if (!input) return nullptr;
  auto asset = std::make_shared<MediaAsset>();
  Impl& d = *asset->impl_;
  d.path = *av::localPath(pathOrFileUrl);
  // The container duration is in AV_TIME_BASE units (microseconds), so 2,500,000 becomes {2500000,
  // 1000000}, which is 2.5 s.
  if (input->duration > 0) {
    d.duration = {input->duration, AV_TIME_BASE};
  } else {
    // No container duration: the longest stream's, in that stream's own units.
    double best = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
      const AVStream* st = input->streams[i];
      if (st->duration <= 0 || st->time_base.den <= 0) continue;
      double seconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
      // Only a 1/den time base can be stored as value over timescale unchanged: a duration of
      // 180000 in 1/90000 becomes {180000, 90000}.
      if (seconds > best && st->time_base.num == 1) {
        best = seconds;
        d.duration = {st->duration, st->time_base.den};
      }
    }
  }
  int vs = av::firstVideoStream(input.get());
  d.hasVideo = vs >= 0;
  // Takes the first two entries of the matrix's first two rows, the a, b, c, d of the 3x3 display
  // matrix.
  if (vs >= 0)
    if (const int32_t* m = av::displayMatrix(input->streams[vs]))
      d.transform = {m[0], m[1], m[3], m[4]};
  return asset;
}

MediaTime MediaAsset::duration() const { return impl_->duration; }
bool MediaAsset::hasVideoTrack() const { return impl_->hasVideo; }

std::optional<std::array<int32_t, 4>> MediaAsset::videoTransform() const {
  if (!impl_->hasVideo) return std::nullopt;
  return impl_->transform;
}

int MediaAsset::rotationDegrees() const {
  auto t = videoTransform();
  if (!t) return 0;
  // Exact comparison of the matrix: an angle read from it would say -90 for a phone's upright
  // recording, and a mirrored matrix is no rotation at all.
  constexpr int32_t one = 0x10000;
  using M = std::array<int32_t, 4>;
  // Exact matches only. Any other matrix, including a mirrored one, falls through to 0.
  if (*t == M{0, one, -one, 0}) return 90;
  if (*t == M{0, -one, one, 0}) return 270;
  if (*t == M{-one, 0, 0, -one}) return 180;
  return 0;
}

namespace {

// Turns an RGBA bitmap clockwise by 90, 180 or 270 degrees.
ui::ImagePtr rotated(const ui::Image& img, int degrees) {
  const int w = img.pixelWidth(), h = img.pixelHeight();
  // Any angle other than a quarter, half or three-quarter turn gives null.
  if (degrees != 90 && degrees != 180 && degrees != 270) return nullptr;
  // A quarter turn swaps width and height.
  const int ow = degrees == 180 ? w : h, oh = degrees == 180 ? h : w;
  const auto& src = img.pixels();
  std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int dx, dy;
      if (degrees == 90) {
        // A clockwise quarter turn sends (x, y) to (h-1-y, x). With w=4 and h=2, the top-left
        // pixel goes to (1, 0), the top-right of the 2-wide output.
        dx = h - 1 - y;
        dy = x;
      } else if (degrees == 180) {
        dx = w - 1 - x;
        dy = h - 1 - y;
      } else {
        dx = y;
        dy = w - 1 - x;
      }
      std::copy_n(&src[(static_cast<size_t>(y) * w + x) * 4], 4,
                  &out[(static_cast<size_t>(dy) * ow + dx) * 4]);
    }
  }
  return ui::Image::fromPixels(ow, oh, std::move(out));
}

ui::ImagePtr toImage(const AVFrame* f) {
  // Converts the decoded pixel format to RGBA at the same size.
  av::Sws sws(sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                             f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!sws) return nullptr;
  std::vector<uint8_t> rgba(static_cast<size_t>(f->width) * f->height * 4);
  uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {f->width * 4, 0, 0, 0};
  // A conversion that does not produce every row counts as failure.
  if (sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride) != f->height)
    return nullptr;
  return ui::Image::fromPixels(f->width, f->height, std::move(rgba));
}

// Decodes the frame on display at `target` (stream units) from an opened input.
av::Frame frameOnDisplay(AVFormatContext* input, int vs, int64_t target) {
  AVStream* st = input->streams[vs];
  av::Codec dec = av::openDecoder(st, nullptr);
  if (!dec) return nullptr;
  // Seeks back to a keyframe at or before the target, so decoding from there reaches it; a target
  // of 0 decodes from the start.
  if (target > 0) av_seek_frame(input, vs, target, AVSEEK_FLAG_BACKWARD);
  av::Frame kept, frame(av_frame_alloc());
  av::Packet packet(av_packet_alloc());
  bool done = false;
  auto drain = [&] {
    while (!done && avcodec_receive_frame(dec.get(), frame.get()) >= 0) {
      int64_t t = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                 : frame->pts;
      // Keeps the newest frame at or before the target. The first frame past it ends the search,
      // but only once a frame is kept, so a target before the first frame yields the first frame.
      if (kept && t != AV_NOPTS_VALUE && t > target) {
        done = true;
        break;
      }
      kept.reset(av_frame_alloc());
      av_frame_move_ref(kept.get(), frame.get());
    }
  };
  while (!done && av_read_frame(input, packet.get()) >= 0) {
    if (packet->stream_index == vs) avcodec_send_packet(dec.get(), packet.get());
    av_packet_unref(packet.get());
    drain();
  }
  // At end of file the decoder is flushed so its buffered frames count too; this is how a time
  // past the end gives the last frame.
  if (!done) {
    avcodec_send_packet(dec.get(), nullptr);
    drain();
  }
  return kept;
}

}  // namespace

ui::ImagePtr MediaAsset::frameAt(double seconds, std::optional<ui::Size> maxSize) const {
  if (!impl_->hasVideo) return nullptr;
  av::Input input = av::openInput(impl_->path);
  if (!input) return nullptr;
  int vs = av::firstVideoStream(input.get());
  if (vs < 0) return nullptr;
  AVStream* st = input->streams[vs];
  int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  // The time is made relative to the stream start: 1.5 s gives 1,500,000 µs, which is 900 in a
  // 1/600 time base, plus start_time.
  int64_t target = start + av_rescale_q(std::llround(seconds * 1e6), {1, 1000000}, st->time_base);
  av::Frame frame = frameOnDisplay(input.get(), vs, target);
  if (!frame) return nullptr;
  ui::ImagePtr image = toImage(frame.get());
  if (!image) return nullptr;
  // Rotation runs after the RGBA conversion, so maxSize applies to the upright picture.
  if (int degrees = rotationDegrees(); degrees != 0) image = rotated(*image, degrees);
  if (image && maxSize) {
    double w = image->pixelWidth(), h = image->pixelHeight();
    // The scale is capped at 1, so the picture is never enlarged: 1080x1920 fitted into 320x320
    // gives min(1, 0.296, 0.1667), which is 180x320.
    double scale = std::min({1.0, maxSize->width / w, maxSize->height / h});
    if (scale < 1)
      image = image->resampled(std::max(1, static_cast<int>(std::lround(w * scale))),
                               std::max(1, static_cast<int>(std::lround(h * scale))));
  }
  return image;
}

}  // namespace ql::platform
