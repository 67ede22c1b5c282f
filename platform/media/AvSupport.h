#pragma once
// The libav helpers the asset reader, the movie writer and the export share. Included only by
// .cpp files of platform/media: libav's headers stay out of everything else.
//
// Every input is a local file read through the "file" protocol by the MP4/QuickTime demuxer
// alone, with bounded probing, so a film from outside cannot make libav open other files or
// addresses. Decoders refuse pictures above the kit's pixel limit.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ql::platform::av {

std::string errorText(int rc);

struct InputDeleter {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using Input = std::unique_ptr<AVFormatContext, InputDeleter>;
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
struct SwsDeleter {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using Sws = std::unique_ptr<SwsContext, SwsDeleter>;

// A path or a "file://" URL of a local regular file; none for anything else (network, pipe,
// concat and other addresses).
std::optional<std::string> localPath(const std::string& pathOrFileUrl);

// Opens and probes a local film; none (with the reason) when it cannot be read.
Input openInput(const std::string& pathOrFileUrl, std::string* error = nullptr);

// The first video stream, or -1.
int firstVideoStream(const AVFormatContext* input);

// An opened decoder for a stream, refusing pictures above the kit's pixel limit.
Codec openDecoder(const AVStream* stream, std::string* error);

// The 3x3 display matrix of a stream (16.16 and 2.30 fixed point, in file order), if any.
const int32_t* displayMatrix(const AVStream* stream);

// The H.264 encoder of our films: Main profile (level given), a bit rate, no B-frames, CABAC.
struct H264Settings {
  int width = 640;
  int height = 480;
  int64_t bitRate = 0;  // 0: constant quality (crf) instead
  int crf = 18;
  int level = 30;
  int fps = 30;
  AVRational timeBase{0, 0};  // {0, 0}: 1/fps
  bool cabac = true;
  bool frameReordering = false;
  const char* preset = "veryfast";
};
Codec openH264Encoder(const H264Settings& s, bool globalHeader, std::string* error);

// The native AAC-LC encoder, float planar.
Codec openAacEncoder(int sampleRate, int channels, int64_t bitRate, bool globalHeader,
                     std::string* error);

// An MP4 file being written: streams are added for opened encoders (or copied from an input
// stream), packets are interleaved, and the file is removed unless it was finished.
class Mp4Output {
 public:
  ~Mp4Output();
  bool open(const std::string& path, std::string* error);
  // The stream for an encoder's packets; none on failure.
  AVStream* addStream(const AVCodecContext* encoder);
  AVStream* copyStream(const AVStream* input);
  bool writeHeader(std::string* error);
  // Writes a packet timed in `from` to a stream; false on a write error.
  bool write(AVPacket* packet, AVStream* stream, AVRational from);
  bool finish(std::string* error);
  // Closes and removes what was written.
  void abandon();
  bool globalHeader() const;

 private:
  AVFormatContext* ctx_ = nullptr;
  std::string path_;
  bool headerWritten_ = false;
  bool finished_ = false;
};

// Sends a frame (or null to drain) to an encoder and hands every packet out.
bool encode(AVCodecContext* encoder, AVFrame* frame, const std::function<bool(AVPacket*)>& sink);

// Float planar audio to the AAC encoder in frames of its frame size, timed by sample count.
class AacFeeder {
 public:
  explicit AacFeeder(AVCodecContext* encoder);
  ~AacFeeder();
  // `planes` holds one float pointer per encoder channel.
  bool push(const float* const* planes, int samples, const std::function<bool(AVPacket*)>& sink);
  // The last short frame, then the encoder's tail.
  bool flush(const std::function<bool(AVPacket*)>& sink);
  int64_t samplesIn() const { return samplesIn_; }

 private:
  bool sendFrame(int samples, const std::function<bool(AVPacket*)>& sink);
  AVCodecContext* enc_;
  AVAudioFifo* fifo_ = nullptr;
  int64_t samplesIn_ = 0;
  int64_t pts_ = 0;
};

}  // namespace ql::platform::av
