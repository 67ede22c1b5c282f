/*
 * Wraps the libav calls the media code shares: opening a local MP4/QuickTime film for reading,
 * opening decoders and the H.264 and AAC encoders, writing an MP4 and feeding encoders. Raw libav
 * objects go into the header's owning pointers, so early returns free them. An Mp4Output is used
 * in order: open, read globalHeader for the encoders, addStream or copyStream, writeHeader, write
 * packets, then finish; an output left unfinished removes its file. AacFeeder regroups pushed
 * audio into encoder-sized frames timed by sample count.
 */
#include "platform/media/AvSupport.h"

#include <fmt/format.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/ui/Image.h"

namespace ql::platform::av {

namespace fs = std::filesystem;

namespace {
// A null error pointer means the caller wants no reason.
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// libav's own chatter (encoder statistics, probing notes) stays out of the app's log.
void quiet() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}
}  // namespace

std::string errorText(int rc) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(rc, buf, sizeof buf);
  return buf;
}

std::optional<std::string> localPath(const std::string& pathOrFileUrl) {
  std::string path = pathOrFileUrl;
  if (path.rfind("file://", 0) == 0) path = path.substr(7);
  std::error_code ec;
  // Directories, devices and pipes fail is_regular_file; the error_code form makes a failed check
  // return none instead of throwing.
  if (path.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

Input openInput(const std::string& pathOrFileUrl, std::string* error) {
  quiet();
  auto path = localPath(pathOrFileUrl);
  if (!path) {
    setError(error, "not a local file");
    return nullptr;
  }
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) return nullptr;
  // Only the "file" protocol and the MP4/QuickTime demuxer: a film cannot name other files
  // (references, playlists, concatenations) or network addresses.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", "mov", 0);
  av_dict_set(&options, "enable_drefs", "0", 0);
  // Probing stops at 5,000,000 bytes, and analysis at 5 s, since analyzeduration is in
  // microseconds.
  av_dict_set(&options, "probesize", "5000000", 0);
  av_dict_set(&options, "analyzeduration", "5000000", 0);
  // Naming the demuxer skips format probing altogether.
  const AVInputFormat* mov = av_find_input_format("mov");
  // The "file:" prefix keeps a colon inside the path from reading as a protocol name.
  int rc = avformat_open_input(&ctx, ("file:" + *path).c_str(), mov, &options);
  av_dict_free(&options);
  if (rc < 0) {
    setError(error, errorText(rc));
    return nullptr;
  }
  // Wrapped only now because avformat_open_input frees the context itself on failure; from here
  // Input closes it on every return.
  Input input(ctx);
  if ((rc = avformat_find_stream_info(ctx, nullptr)) < 0) {
    setError(error, errorText(rc));
    return nullptr;
  }
  return input;
}

int firstVideoStream(const AVFormatContext* input) {
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* st = input->streams[i];
    // Skips attached pictures such as cover art, which are video streams too.
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
      return static_cast<int>(i);
  }
  return -1;
}

Codec openDecoder(const AVStream* stream, std::string* error) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    setError(error, "no decoder");
    return nullptr;
  }
  Codec ctx(avcodec_alloc_context3(codec));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
  // Lets the decoder read packet timestamps in the stream's time base.
  ctx->pkt_timebase = stream->time_base;
  ctx->thread_count = 1;
  AVDictionary* options = nullptr;
  // The decoder refuses frames larger than the image decoder's default pixel limit.
  av_dict_set_int(&options, "max_pixels", static_cast<int64_t>(ui::DecodeOptions{}.maxPixels), 0);
  int rc = avcodec_open2(ctx.get(), codec, &options);
  av_dict_free(&options);
  if (rc < 0) {
    setError(error, errorText(rc));
    return nullptr;
  }
  return ctx;
}

const int32_t* displayMatrix(const AVStream* stream) {
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // Side data shorter than nine 32-bit entries counts as no matrix.
  return data && size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data) : nullptr;
}

Codec openH264Encoder(const H264Settings& s, bool globalHeader, std::string* error) {
  quiet();
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) {
    setError(error, "libx264 is missing");
    return nullptr;
  }
  Codec ctx(avcodec_alloc_context3(codec));
  if (!ctx) return nullptr;
  ctx->width = s.width;
  ctx->height = s.height;
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  // With the default {0, 0} and 30 fps the base is 1/30, so pts count frames.
  ctx->time_base = s.timeBase.den > 0 ? s.timeBase : AVRational{1, s.fps};
  ctx->framerate = {s.fps, 1};
  // The same B-frame count goes into x264-params below, so the two agree.
  ctx->max_b_frames = s.frameReordering ? 3 : 0;
  ctx->level = s.level;
  ctx->thread_count = 2;
  // A positive bit rate sets a target rate; otherwise crf sets constant quality.
  if (s.bitRate > 0) ctx->bit_rate = s.bitRate;
  // Puts the stream headers in extradata, which muxers flagged AVFMT_GLOBALHEADER, such as MP4,
  // need.
  if (globalHeader) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The preset goes first; profile, B-frames and CABAC are then set explicitly so that no
  // preset can change them.
  av_opt_set(ctx->priv_data, "preset", s.preset, 0);
  av_opt_set(ctx->priv_data, "profile", "main", 0);
  if (s.bitRate <= 0) av_opt_set_double(ctx->priv_data, "crf", s.crf, 0);
  const std::string params =
      fmt::format("cabac={}:bframes={}", s.cabac ? 1 : 0, s.frameReordering ? 3 : 0);
  av_opt_set(ctx->priv_data, "x264-params", params.c_str(), 0);
  int rc = avcodec_open2(ctx.get(), codec, nullptr);
  if (rc < 0) {
    setError(error, errorText(rc));
    return nullptr;
  }
  return ctx;
}

Codec openAacEncoder(int sampleRate, int channels, int64_t bitRate, bool globalHeader,
                     std::string* error) {
  quiet();
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  if (!codec) {
    setError(error, "the aac encoder is missing");
    return nullptr;
  }
  Codec ctx(avcodec_alloc_context3(codec));
  if (!ctx) return nullptr;
  ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
  ctx->sample_rate = sampleRate;
  // One channel gives mono, two give stereo.
  av_channel_layout_default(&ctx->ch_layout, channels);
  ctx->bit_rate = bitRate;
  // A 1/sampleRate base lets AacFeeder's sample-count pts go to the encoder unchanged.
  ctx->time_base = {1, sampleRate};
  ctx->profile = FF_PROFILE_AAC_LOW;
  if (globalHeader) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(ctx.get(), codec, nullptr);
  if (rc < 0) {
    setError(error, errorText(rc));
    return nullptr;
  }
  return ctx;
}

// An output never finished leaves no partial file behind.
Mp4Output::~Mp4Output() {
  if (!finished_) abandon();
}

bool Mp4Output::open(const std::string& path, std::string* error) {
  path_ = path;
  // Naming the muxer picks MP4 whatever the path's extension.
  int rc = avformat_alloc_output_context2(&ctx_, nullptr, "mp4", path.c_str());
  if (rc < 0 || !ctx_) {
    setError(error, errorText(rc));
    return false;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Writing is held to the file protocol, as reading is.
  rc = avio_open2(&ctx_->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE, nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) {
    setError(error, "cannot write " + path + ": " + errorText(rc));
    return false;
  }
  return true;
}

// Encoders need this flag when they are opened, before addStream copies their parameters,
// extradata included, into the stream.
bool Mp4Output::globalHeader() const { return ctx_ && (ctx_->oformat->flags & AVFMT_GLOBALHEADER); }

AVStream* Mp4Output::addStream(const AVCodecContext* encoder) {
  AVStream* st = avformat_new_stream(ctx_, nullptr);
  if (!st || avcodec_parameters_from_context(st->codecpar, encoder) < 0) return nullptr;
  // Only a request: avformat_write_header may choose another base, which is why write rescales to
  // stream->time_base at each packet.
  st->time_base = encoder->time_base;
  return st;
}

AVStream* Mp4Output::copyStream(const AVStream* input) {
  AVStream* st = avformat_new_stream(ctx_, nullptr);
  if (!st || avcodec_parameters_copy(st->codecpar, input->codecpar) < 0) return nullptr;
  // A zero tag lets the MP4 muxer choose its own, since the input's tag may not fit MP4.
  st->codecpar->codec_tag = 0;
  st->time_base = input->time_base;
  return st;
}

bool Mp4Output::writeHeader(std::string* error) {
  int rc = avformat_write_header(ctx_, nullptr);
  if (rc < 0) {
    setError(error, errorText(rc));
    return false;
  }
  headerWritten_ = true;
  return true;
}

bool Mp4Output::write(AVPacket* packet, AVStream* stream, AVRational from) {
  // Rescales in place: pts 3 in 1/30 becomes 9000 in a stream base of 1/90000.
  av_packet_rescale_ts(packet, from, stream->time_base);
  packet->stream_index = stream->index;
  return av_interleaved_write_frame(ctx_, packet) >= 0;
}

bool Mp4Output::finish(std::string* error) {
  // Finishing without a written header counts as an error and removes the file.
  int rc = headerWritten_ ? av_write_trailer(ctx_) : AVERROR(EINVAL);
  // Closed and freed on both paths, so abandon below only removes the file.
  if (ctx_->pb) avio_closep(&ctx_->pb);
  avformat_free_context(ctx_);
  ctx_ = nullptr;
  if (rc < 0) {
    setError(error, errorText(rc));
    abandon();
    return false;
  }
  finished_ = true;
  return true;
}

void Mp4Output::abandon() {
  if (ctx_) {
    if (ctx_->pb) avio_closep(&ctx_->pb);
    avformat_free_context(ctx_);
    ctx_ = nullptr;
  }
  finished_ = true;
  std::error_code ec;
  if (!path_.empty()) fs::remove(path_, ec);
}

bool encode(AVCodecContext* encoder, AVFrame* frame, const std::function<bool(AVPacket*)>& sink) {
  // A null frame puts the encoder into draining; the loop then collects its tail.
  if (avcodec_send_frame(encoder, frame) < 0) return false;
  Packet packet(av_packet_alloc());
  while (true) {
    int rc = avcodec_receive_packet(encoder, packet.get());
    // EAGAIN means the encoder wants more input and EOF means draining is over; neither is an
    // error.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    bool ok = sink(packet.get());
    // The packet is unreferenced before it is reused for the next receive.
    av_packet_unref(packet.get());
    if (!ok) return false;
  }
}

AacFeeder::AacFeeder(AVCodecContext* encoder) : enc_(encoder) {
  // Starts with room for four frames; av_audio_fifo_write grows it when more is pushed.
  fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, encoder->ch_layout.nb_channels,
                              encoder->frame_size * 4);
}

AacFeeder::~AacFeeder() {
  if (fifo_) av_audio_fifo_free(fifo_);
}

bool AacFeeder::push(const float* const* planes, int samples,
                     const std::function<bool(AVPacket*)>& sink) {
  if (!fifo_) return false;
  // The fifo only reads from the planes.
  auto data = reinterpret_cast<void**>(const_cast<float**>(planes));
  // A short write is a failure.
  if (av_audio_fifo_write(fifo_, data, samples) < samples) return false;
  samplesIn_ += samples;
  // Only whole frames go out: with frame_size 1024, pushing 2500 samples sends two frames and
  // leaves 452 for the next push or flush.
  while (av_audio_fifo_size(fifo_) >= enc_->frame_size)
    if (!sendFrame(enc_->frame_size, sink)) return false;
  return true;
}

bool AacFeeder::flush(const std::function<bool(AVPacket*)>& sink) {
  if (!fifo_) return false;
  // The remainder goes out as one shorter frame before draining.
  if (int left = av_audio_fifo_size(fifo_); left > 0 && !sendFrame(left, sink)) return false;
  return encode(enc_, nullptr, sink);
}

bool AacFeeder::sendFrame(int samples, const std::function<bool(AVPacket*)>& sink) {
  Frame frame(av_frame_alloc());
  frame->nb_samples = samples;
  frame->format = enc_->sample_fmt;
  frame->sample_rate = enc_->sample_rate;
  // Each frame gets its own buffer, sized from its sample count and layout.
  if (av_channel_layout_copy(&frame->ch_layout, &enc_->ch_layout) < 0 ||
      av_frame_get_buffer(frame.get(), 0) < 0)
    return false;
  if (av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame->data), samples) < samples)
    return false;
  // pts advance by samples, matching the 1/sampleRate base: 0, 1024, 2048 for full frames.
  frame->pts = pts_;
  pts_ += samples;
  return encode(enc_, frame.get(), sink);
}

}  // namespace ql::platform::av
