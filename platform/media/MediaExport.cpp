// The export of a film to MP4 (MediaAsset::exportMp4).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/media/AvSupport.h"
#include "platform/media/MediaAsset.h"

namespace ql::platform {

namespace {

namespace fs = std::filesystem;

// Codecs an MP4 file carries as they are; anything else is transcoded.
bool carriedByMp4(AVCodecID id) {
  // Streams with these codecs are copied packet for packet unless medium quality is asked for.
  switch (id) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_ALAC:
      return true;
    default:
      return false;
  }
}

// One sample of any packed or planar format as a float.
float sampleAt(const AVFrame* f, int channel, int index, int channels) {
  const auto fmt = static_cast<AVSampleFormat>(f->format);
  const bool planar = av_sample_fmt_is_planar(fmt);
  const uint8_t* base = planar ? f->extended_data[channel] : f->extended_data[0];
  // Interleaved samples are indexed frame by frame: in stereo, channel 1 sample 3 is at 3*2+1 = 7.
  const int at = planar ? index : index * channels + channel;
  // Planar formats are mapped to their packed form so each sample type is decoded in one place.
  switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_U8:
      // Unsigned 8-bit audio is centred on 128, giving a range of -1 to just under 1.
      return (base[at] - 128) / 128.0f;
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const int16_t*>(base)[at] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
      return static_cast<float>(reinterpret_cast<const int32_t*>(base)[at] / 2147483648.0);
    case AV_SAMPLE_FMT_FLT:
      return reinterpret_cast<const float*>(base)[at];
    case AV_SAMPLE_FMT_DBL:
      return static_cast<float>(reinterpret_cast<const double*>(base)[at]);
    default:
      return 0;
  }
}

// One input stream's route. A null out means the stream is dropped; a null decoder with an out
// means the stream is copied.
struct Track {
  AVStream* in = nullptr;
  AVStream* out = nullptr;
  av::Codec decoder, encoder;
  av::Sws sws;
  std::unique_ptr<av::AacFeeder> aac;
  int channels = 0;
};

class Exporter {
 public:
  Exporter(AVFormatContext* input, av::Mp4Output& output, const MediaAsset::ExportOptions& o)
      : in_(input), out_(output), options_(o) {}

  // Checked once per packet read, so a cancel takes effect at the next packet.
  bool cancelled() const { return options_.cancel && options_.cancel->load(); }

  bool addTracks(std::string* error) {
    // One slot per input stream, indexed like the input, so run() finds a packet's track by its
    // stream_index.
    tracks_.resize(in_->nb_streams);
    for (unsigned i = 0; i < in_->nb_streams; ++i) {
      AVStream* st = in_->streams[i];
      const auto type = st->codecpar->codec_type;
      // Streams that are neither video nor audio, and attached cover pictures, keep a null out,
      // and their packets are skipped.
      if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
          (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
        continue;
      Track& t = tracks_[i];
      t.in = st;
      // Medium quality forces transcoding even for codecs MP4 carries, so that the 480 limit
      // always applies.
      if (carriedByMp4(st->codecpar->codec_id) && !options_.mediumQuality) {
        t.out = out_.copyStream(st);
      } else if (!openTranscoder(t, error)) {
        return false;
      }
      if (!t.out) return false;
      if (const int32_t* m = av::displayMatrix(st)) {
        // 36 bytes hold the nine int32 values of the 3x3 matrix, so the output keeps the input's
        // rotation.
        if (uint8_t* side = av_stream_new_side_data(t.out, AV_PKT_DATA_DISPLAYMATRIX, 36))
          std::memcpy(side, m, 36);
      }
    }
    return true;
  }

  bool run() {
    av::Packet packet(av_packet_alloc());
    av::Frame frame(av_frame_alloc());
    while (av_read_frame(in_, packet.get()) >= 0) {
      if (cancelled()) return false;
      bool ok = true;
      if (packet->stream_index >= 0 && static_cast<size_t>(packet->stream_index) < tracks_.size()) {
        Track& t = tracks_[packet->stream_index];
        if (t.out && !t.decoder) {
          // The input's byte position means nothing in the output file, so it is cleared.
          packet->pos = -1;
          // Copied packets are filtered by pts and shifted so the output starts at zero.
          if (inRange(t, packet->pts)) {
            shift(t, packet.get());
            ok = out_.write(packet.get(), t.out, t.in->time_base);
          }
        } else if (t.out) {
          ok = avcodec_send_packet(t.decoder.get(), packet.get()) >= 0 && drain(t, frame.get());
        }
      }
      av_packet_unref(packet.get());
      if (!ok) return false;
    }
    // Only once the input is exhausted is each decoder flushed, then its encoder. Decoder first,
    // so its last frames reach the encoder before the encoder's own flush.
    for (Track& t : tracks_) {
      if (!t.decoder) continue;
      avcodec_send_packet(t.decoder.get(), nullptr);
      if (!drain(t, frame.get())) return false;
      auto sink = sinkFor(t);
      // AAC tracks flush through the feeder's buffer; video flushes the encoder with a null frame.
      if (t.aac ? !t.aac->flush(sink) : !av::encode(t.encoder.get(), nullptr, sink)) return false;
    }
    return true;
  }

 private:
  // Whether a time (in the track's time base) lies in the exported range.
  bool inRange(const Track& t, int64_t ts) const {
    // A packet or frame without a timestamp is kept.
    if (ts == AV_NOPTS_VALUE) return true;
    const double at = static_cast<double>(ts) * av_q2d(t.in->time_base);
    // The 1e-6 s margins absorb rounding at the edges. With start 2 and length 3, times from 2 up
    // to just under 5 are kept.
    if (at + 1e-6 < options_.start) return false;
    return !options_.length || at < options_.start + *options_.length - 1e-6;
  }
  int64_t startIn(const Track& t) const {
    // Start converted to the track's units: 2.0 s in a 1/90000 time base is 180000.
    return av_rescale_q(static_cast<int64_t>(options_.start * AV_TIME_BASE), AV_TIME_BASE_Q,
                        t.in->time_base);
  }
  void shift(const Track& t, AVPacket* p) const {
    const int64_t by = startIn(t);
    if (p->pts != AV_NOPTS_VALUE) p->pts -= by;
    if (p->dts != AV_NOPTS_VALUE) p->dts -= by;
  }

  std::function<bool(AVPacket*)> sinkFor(Track& t) {
    // Captures the track by reference, which holds only because tracks_ is never resized after
    // addTracks.
    return [this, &t](AVPacket* p) { return out_.write(p, t.out, t.encoder->time_base); };
  }

  bool openTranscoder(Track& t, std::string* error) {
    t.decoder = av::openDecoder(t.in, error);
    if (!t.decoder) return false;
    if (t.in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      av::H264Settings s;
      // Clearing the low bit makes both sides even, as 4:2:0 H.264 needs: 1081 becomes 1080.
      s.width = t.decoder->width & ~1;
      s.height = t.decoder->height & ~1;
      if (options_.mediumQuality) {
        // The longer side at most 480, the aspect kept, never enlarged.
        const int longer = std::max(t.decoder->width, t.decoder->height);
        if (longer > 480) {
          // 1920x1080 gives 480 by 1080*480/1920 = 270. The 64-bit product avoids overflow for
          // large sizes.
          s.width = static_cast<int>(int64_t{t.decoder->width} * 480 / longer) & ~1;
          s.height = static_cast<int>(int64_t{t.decoder->height} * 480 / longer) & ~1;
        }
        s.crf = 23;
      }
      s.crf = 18;
      s.timeBase = t.in->time_base;
      AVRational rate = av_guess_frame_rate(in_, t.in, nullptr);
      // Keeps the integer part of the guessed rate, at least 1; 30000/1001 gives 29, and an
      // unknown rate gives 30.
      s.fps = rate.num > 0 && rate.den > 0 ? std::max(1, rate.num / rate.den) : 30;
      if (s.width < 2 || s.height < 2) return false;
      t.encoder = av::openH264Encoder(s, out_.globalHeader(), error);
    } else {
      // More than two input channels are cut to the first two; pushAudio reads only those.
      t.channels = std::min(2, t.decoder->ch_layout.nb_channels);
      if (t.channels < 1) return false;
      // High quality within what AAC allows per frame (6144 bits per channel).
      const int64_t perChannel = std::min<int64_t>(64000, 6LL * t.decoder->sample_rate);
      t.encoder = av::openAacEncoder(t.decoder->sample_rate, t.channels, perChannel * t.channels,
                                     out_.globalHeader(), error);
      // The feeder exists only for audio tracks, and drain() uses its presence to tell audio from
      // video.
      if (t.encoder) t.aac = std::make_unique<av::AacFeeder>(t.encoder.get());
    }
    if (!t.encoder) return false;
    t.out = out_.addStream(t.encoder.get());
    return t.out != nullptr;
  }

  bool drain(Track& t, AVFrame* frame) {
    while (avcodec_receive_frame(t.decoder.get(), frame) >= 0) {
      const int64_t at = frame->best_effort_timestamp;
      // Frames outside the range are dropped after decoding; the decoder still needs their packets
      // to decode later frames.
      if (!inRange(t, at)) {
        av_frame_unref(frame);
        continue;
      }
      if (at != AV_NOPTS_VALUE) frame->best_effort_timestamp = at - startIn(t);
      bool ok = t.aac ? pushAudio(t, frame) : pushVideo(t, frame);
      av_frame_unref(frame);
      if (!ok) return false;
    }
    return true;
  }

  bool pushVideo(Track& t, AVFrame* frame) {
    AVCodecContext* enc = t.encoder.get();
    // The scaler is built from the first frame's size and format and reused for every later frame
    // of the track.
    if (!t.sws)
      t.sws.reset(sws_getContext(frame->width, frame->height,
                                 static_cast<AVPixelFormat>(frame->format), enc->width, enc->height,
                                 AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    av::Frame yuv(av_frame_alloc());
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = enc->width;
    yuv->height = enc->height;
    if (!t.sws || av_frame_get_buffer(yuv.get(), 0) < 0) return false;
    sws_scale(t.sws.get(), frame->data, frame->linesize, 0, frame->height, yuv->data,
              yuv->linesize);
    int64_t pts = frame->best_effort_timestamp;
    yuv->pts = pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : pts;
    return av::encode(enc, yuv.get(), sinkFor(t));
  }

  bool pushAudio(Track& t, AVFrame* frame) {
    // `all` is the input's channel count, used as the stride for interleaved samples.
    const int n = frame->nb_samples, all = frame->ch_layout.nb_channels;
    // Converts the kept channels to float planes in the form the AAC feeder takes.
    std::vector<std::vector<float>> planes(t.channels, std::vector<float>(n));
    std::vector<const float*> pointers;
    for (int c = 0; c < t.channels; ++c) {
      for (int i = 0; i < n; ++i) planes[c][i] = sampleAt(frame, c, i, all);
      pointers.push_back(planes[c].data());
    }
    return t.aac->push(pointers.data(), n, sinkFor(t));
  }

  AVFormatContext* in_;
  av::Mp4Output& out_;
  MediaAsset::ExportOptions options_;
  std::vector<Track> tracks_;
};

}  // namespace

MediaAsset::ExportStatus MediaAsset::exportMp4(const std::string& source,
                                               const std::string& destination, std::string* error) {
  return exportMp4(source, destination, ExportOptions{}, error);
}

MediaAsset::ExportStatus MediaAsset::exportMp4(const std::string& source,
                                               const std::string& destination,
                                               const ExportOptions& options, std::string* error) {
  std::error_code ec;
  // An empty destination is refused. symlink_status does not follow links, so even a dangling link
  // counts as existing.
  if (destination.empty() || fs::exists(fs::symlink_status(destination, ec))) {
    if (error) *error = "the destination exists";
    return ExportStatus::Failed;
  }
  av::Input input = av::openInput(source, error);
  if (!input) return ExportStatus::Failed;
  // Writing goes to a ".part" file, renamed only once complete, so the destination never holds a
  // partial film.
  const std::string partial = destination + ".part";
  av::Mp4Output output;
  if (!output.open(partial, error)) return ExportStatus::Failed;
  Exporter exporter(input.get(), output, options);
  // The header is written only after every stream is added.
  if (!exporter.addTracks(error) || !output.writeHeader(error)) return ExportStatus::Failed;
  if (!exporter.run()) {
    // A cancelled export abandons the output and deletes the partial file.
    if (exporter.cancelled()) {
      output.abandon();
      fs::remove(partial, ec);
      return ExportStatus::Cancelled;
    }
    if (error) *error = "the film could not be converted";
    return ExportStatus::Failed;
  }
  if (!output.finish(error)) return ExportStatus::Failed;
  // Never over a file that appeared meanwhile.
  if (fs::exists(fs::symlink_status(destination, ec))) {
    fs::remove(partial, ec);
    if (error) *error = "the destination exists";
    return ExportStatus::Failed;
  }
  // Rename errors land in ec and are not thrown.
  fs::rename(partial, destination, ec);
  if (ec) {
    fs::remove(partial, ec);
    if (error) *error = "cannot move the film into place";
    return ExportStatus::Failed;
  }
  return ExportStatus::Completed;
}

}  // namespace ql::platform
