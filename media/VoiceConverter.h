#pragma once
// The system's voice file: AMR-NB in the single-channel storage format ("#!AMR\n", then frames of
// a header byte and the frame's bytes), made from and turned back into 8 kHz mono 16-bit WAV with
// opencore-amr. Recordings are encoded at 12.2 kbit/s; downloaded clips may use any speech mode.
// Both conversions take absolute paths. Note the opposite polarity of the two results.
#include <cstdint>
#include <string>

namespace ql {

class VoiceConverter {
 public:
  // 0 when at least one frame was written, otherwise 1 (and no AMR file is left). The WAV must
  // be 16-bit PCM, mono, 8000 Hz; a partial last frame is dropped.
  static int wavToAmr(const std::string& wavPath, const std::string& amrSavePath);
  // 1 when at least one frame was decoded, otherwise 0 (and no WAV file is left). The WAV has a
  // 48-byte header and 160 samples per frame. A clip longer than maxClipFrames() (or a file
  // longer than maxClipBytes()) is refused before anything is written: a one-byte no-data frame
  // becomes 320 bytes of WAV, so an unbounded clip from a server could fill the disk.
  static int amrToWav(const std::string& amrPath, const std::string& wavSavePath);

  // The longest clip played: "voiceClipMaxSeconds" of configuration (the recorder's own limit
  // with a generous margin), in 20 ms frames.
  static uint64_t maxClipFrames();
  // The largest AMR file of such a clip: the magic and every frame at its largest size.
  static uint64_t maxClipBytes();

  static constexpr const char* kMagic = "#!AMR\n";
  static constexpr int kSamplesPerFrame = 160;
  static constexpr int kWavHeaderSize = 48;
  // Bytes of a frame, header byte included, by frame type; 0 for the types that end decoding.
  static int frameSize(int frameType);
};

}  // namespace ql
