/*
 * Converts between 8 kHz mono 16-bit PCM WAV files and AMR-NB storage files using the opencore-amr
 * encoder and decoder. wavToAmr uses seekWavData to walk the WAV's chunks to checked PCM data,
 * then encodes it 160 samples at a time into frames that follow the magic. amrToWav loads the
 * whole AMR file, capped by maxClipBytes, and decodes it frame by frame, sizing each frame through
 * frameSize and stopping at maxClipFrames. It writes a placeholder header first and rewrites it
 * once the sample count is known. Both conversions delete their partial output on failure.
 */
#include "media/VoiceConverter.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/config/Config.h"
#include "platform/log/Log.h"

namespace ql {

namespace {

// Deleter that lets File close its stream on every return path; a null handle is skipped.
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Reads little-endian byte by byte, so the result does not depend on host byte order; the top byte
// is widened to uint32_t before its shift so it never shifts into the sign of an int.
uint32_t le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Writes v little-endian, lowest byte first; put16 does the same for two bytes.
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Deletes a partly written output; the error_code overload keeps a missing file or a failed
// removal from throwing, and the error is ignored.
void removeQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Walks the RIFF chunks by their declared sizes (padded to even) up to the "data" chunk, checking
// the format on the way. Returns the data length (bounded by the file) with the file positioned
// at the first sample, or none.
std::optional<uint64_t> seekWavData(FILE* f, const std::string& path) {
  unsigned char riff[12];
  if (std::fread(riff, 1, 12, f) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    QL_LOGE("not a WAV file: {}", path);
    return std::nullopt;
  }
  // Set only after a fmt chunk has passed the checks; a data chunk met before that is refused.
  bool formatOk = false;
  unsigned char head[8];
  while (std::fread(head, 1, 8, f) == 8) {
    uint32_t size = le32(head + 4);
    if (std::memcmp(head, "data", 4) == 0) {
      if (!formatOk) {
        QL_LOGE("WAV without a usable format before its data: {}", path);
        return std::nullopt;
      }
      // Measures the bytes left after the data header and returns the smaller of that and the
      // declared size, so a truncated file cannot promise more samples than it holds: a declared
      // 16000 with 8000 bytes left gives 8000. The position is then restored to the first sample.
      long here = std::ftell(f);
      if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return std::nullopt;
      long end = std::ftell(f);
      std::fseek(f, here, SEEK_SET);
      return std::min<uint64_t>(size, static_cast<uint64_t>(end - here));
    }
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (size < 16) return std::nullopt;
      unsigned char fmt[16];
      if (std::fread(fmt, 1, 16, f) != 16) return std::nullopt;
      // Offsets within the fmt chunk: format tag at 0, channels at 2, sample rate at 4, bits per
      // sample at 14.
      uint16_t format = le16(fmt), channels = le16(fmt + 2), bits = le16(fmt + 14);
      uint32_t rate = le32(fmt + 4);
      if (format != 1 || channels != 1 || rate != 8000 || bits != 16) {
        QL_LOGE("WAV is not 16-bit PCM mono 8000 Hz (format {}, {} channels, {} Hz, {} bit): {}",
                format, channels, rate, bits, path);
        return std::nullopt;
      }
      formatOk = true;
      // The 16 bytes are already consumed, so only the rest of the chunk is skipped below; an
      // 18-byte fmt chunk leaves 2. Subtracting an even number keeps the size's parity for the
      // padding step.
      size -= 16;
    }
    // Skips the chunk plus one pad byte when its size is odd: a 5-byte LIST chunk moves 6.
    if (std::fseek(f, static_cast<long>(size) + (size & 1), SEEK_CUR) != 0) return std::nullopt;
  }
  QL_LOGE("WAV without a data chunk: {}", path);
  return std::nullopt;
}

}  // namespace

// The index is a frame type, bits 3 to 6 of the frame's header byte; types 9 to 14 give 0, and
// 0x3C, for example, is type 7 and 32 bytes.
int VoiceConverter::frameSize(int frameType) {
  static constexpr std::array<int, 16> kSizes = {13, 14, 16, 18, 20, 21, 27, 32,
                                                 6,  0,  0,  0,  0,  0,  0,  1};
  return frameType >= 0 && frameType < 16 ? kSizes[static_cast<size_t>(frameType)] : 0;
}

// 8000 / 160 gives 50 frames per second; the default of 600 seconds makes 30000 frames, and a
// configured value below 1 counts as 1 second.
uint64_t VoiceConverter::maxClipFrames() {
  constexpr long long kFramesPerSecond = 8000 / kSamplesPerFrame;
  const long long seconds = platform::Config::shared().integer("voiceClipMaxSeconds", 600);
  return static_cast<uint64_t>(std::max(seconds, 1LL)) * kFramesPerSecond;
}

// 32 is the largest entry of the frameSize table; with the default bound this is 6 + 30000 × 32 =
// 960006 bytes.
uint64_t VoiceConverter::maxClipBytes() {
  constexpr uint64_t kLargestFrame = 32;
  return 6 + maxClipFrames() * kLargestFrame;
}

int VoiceConverter::wavToAmr(const std::string& wavPath, const std::string& amrSavePath) {
  File in(std::fopen(wavPath.c_str(), "rb"));
  if (!in) {
    QL_LOGE("cannot open {}", wavPath);
    return 1;
  }
  auto dataLength = seekWavData(in.get(), wavPath);
  if (!dataLength) return 1;
  // Only whole frames of 320 bytes count: 4070 samples (8140 bytes) give 25 frames and the last 70
  // samples are dropped.
  uint64_t frames = *dataLength / (kSamplesPerFrame * 2);
  if (frames == 0) {
    QL_LOGE("WAV too short for one frame: {}", wavPath);
    return 1;
  }
  // Created only after the input checks pass, so a rejected WAV leaves no file behind.
  File out(std::fopen(amrSavePath.c_str(), "wb"));
  if (!out) {
    QL_LOGE("cannot create {}", amrSavePath);
    return 1;
  }
  void* encoder = Encoder_Interface_init(0);
  std::vector<unsigned char> raw(kSamplesPerFrame * 2);
  short speech[kSamplesPerFrame];
  unsigned char frame[64];
  bool ok = std::fwrite(kMagic, 1, 6, out.get()) == 6;
  uint64_t written = 0;
  for (; ok && written < frames; ++written) {
    // A short read ends encoding and keeps the frames written so far.
    if (std::fread(raw.data(), 1, raw.size(), in.get()) != raw.size()) break;
    for (int i = 0; i < kSamplesPerFrame; ++i)
      speech[i] = static_cast<short>(le16(raw.data() + 2 * i));
    // Every frame uses MR122, the 12.2 kbit/s mode; a result of 0 or less counts as a failure.
    int n = Encoder_Interface_Encode(encoder, MR122, speech, frame, 0);
    ok =
        n > 0 && std::fwrite(frame, 1, static_cast<size_t>(n), out.get()) == static_cast<size_t>(n);
  }
  Encoder_Interface_exit(encoder);
  ok = ok && written > 0 && std::fflush(out.get()) == 0;
  // Closes the stream before removeQuietly runs, so the file is not deleted while still open.
  out.reset();
  if (!ok) {
    QL_LOGE("AMR encoding failed: {}", amrSavePath);
    removeQuietly(amrSavePath);
    return 1;
  }
  return 0;
}

int VoiceConverter::amrToWav(const std::string& amrPath, const std::string& wavSavePath) {
  std::vector<unsigned char> amr;
  {
    File in(std::fopen(amrPath.c_str(), "rb"));
    if (!in) {
      QL_LOGE("cannot open {}", amrPath);
      return 0;
    }
    std::error_code ec;
    // The size is checked before reading, so no more than maxClipBytes is loaded into memory; a
    // size that cannot be read is refused as well.
    const auto size = std::filesystem::file_size(amrPath, ec);
    if (ec || size > maxClipBytes()) {
      QL_LOGE("voice clip refused: {} bytes exceed the bound of {}", ec ? 0 : size, maxClipBytes());
      return 0;
    }
    unsigned char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0) amr.insert(amr.end(), buf, buf + n);
  }
  // A file shorter than the six-byte magic, or one with other leading bytes, is refused before any
  // output is created.
  if (amr.size() < 6 || std::memcmp(amr.data(), kMagic, 6) != 0) {
    QL_LOGE("not an AMR file: {}", amrPath);
    return 0;
  }
  File out(std::fopen(wavSavePath.c_str(), "wb"));
  if (!out) {
    QL_LOGE("cannot create {}", wavSavePath);
    return 0;
  }
  unsigned char header[kWavHeaderSize];
  // The RIFF size is the file size less 8, that is dataLength + 40. The fmt chunk is 20 bytes:
  // PCM, mono, 8000 Hz, 16000 bytes per second, 2-byte blocks, 16 bits, then four zero bytes. For
  // 50 frames, dataLength is 16000 and the RIFF size is 16040.
  auto fillHeader = [&header](uint32_t dataLength) {
    std::memcpy(header, "RIFF", 4);
    put32(header + 4, dataLength + 40);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 20);
    put16(header + 20, 1);
    put16(header + 22, 1);
    put32(header + 24, 8000);
    put32(header + 28, 16000);
    put16(header + 32, 2);
    put16(header + 34, 16);
    put32(header + 36, 0);
    std::memcpy(header + 40, "data", 4);
    put32(header + 44, dataLength);
  };
  // A zero-length header reserves the 48 bytes; it is rewritten once the frame count is known.
  fillHeader(0);
  bool ok = std::fwrite(header, 1, sizeof header, out.get()) == sizeof header;

  // Each frame is read by its own header; a reserved type or a truncated frame ends the clip.
  void* decoder = Decoder_Interface_init();
  short pcm[kSamplesPerFrame];
  unsigned char sampleBytes[kSamplesPerFrame * 2];
  const uint64_t maxFrames = maxClipFrames();
  uint64_t frames = 0;
  bool tooLong = false;
  size_t pos = 6;
  while (ok && pos < amr.size()) {
    int size = frameSize((amr[pos] >> 3) & 0x0F);
    // A reserved type, or a frame running past the end of the data, stops decoding and keeps the
    // frames already written.
    if (size == 0 || pos + static_cast<size_t>(size) > amr.size()) break;
    // Checked only when one more complete frame is present, so a clip of exactly maxFrames frames
    // still succeeds.
    if (frames == maxFrames) {
      tooLong = true;
      break;
    }
    // Each frame, even a one-byte one, becomes 160 samples, which are written little-endian as 320
    // bytes.
    Decoder_Interface_Decode(decoder, amr.data() + pos, pcm, 0);
    for (int i = 0; i < kSamplesPerFrame; ++i)
      put16(sampleBytes + 2 * i, static_cast<uint16_t>(pcm[i]));
    ok = std::fwrite(sampleBytes, 1, sizeof sampleBytes, out.get()) == sizeof sampleBytes;
    pos += static_cast<size_t>(size);
    ++frames;
  }
  Decoder_Interface_exit(decoder);

  // The RIFF sizes are 32-bit: a clip whose samples do not fit them is refused, not wrapped.
  const uint64_t dataLength = frames * kSamplesPerFrame * 2;
  if (tooLong || dataLength + 40 > UINT32_MAX) {
    QL_LOGE("voice clip refused: longer than {} frames", maxFrames);
    ok = false;
  }
  // The real sizes are written back over the placeholder; with no frames the file is removed below
  // anyway.
  if (ok && frames > 0) {
    fillHeader(static_cast<uint32_t>(dataLength));
    ok = std::fseek(out.get(), 0, SEEK_SET) == 0 &&
         std::fwrite(header, 1, sizeof header, out.get()) == sizeof header &&
         std::fflush(out.get()) == 0;
  }
  out.reset();
  // A file holding only the magic decodes no frames and counts as a failure.
  if (!ok || frames == 0) {
    QL_LOGE("AMR decoding failed: {}", amrPath);
    removeQuietly(wavSavePath);
    return 0;
  }
  return 1;
}

}  // namespace ql
