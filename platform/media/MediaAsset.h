#pragma once
// A film on disk as the platform's media framework answered about it: its duration as a value and
// a time scale, the first video track's display matrix, the picture on display at a time (the
// track's rotation applied, optionally fitted into a largest size), and the export to MP4.
// Only local files are read, through libav with the file protocol and the MP4/QuickTime demuxer
// alone; anything else (addresses, playlists, other containers) reads as unreadable.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace ql::platform {

struct MediaTime {
  int64_t value = 0;
  int32_t timescale = 0;
};

class MediaAsset {
 public:
  // None when the path (or "file://" URL) is not a film we can read.
  static std::shared_ptr<MediaAsset> open(const std::string& pathOrFileUrl);
  ~MediaAsset();

  MediaTime duration() const;
  bool hasVideoTrack() const;
  // The first video track's transform (a, b, c, d; 16.16 fixed point) as the track header holds
  // it; identity when the track has none; none without a video track. The translation is left
  // out: nothing here looks at it.
  std::optional<std::array<int32_t, 4>> videoTransform() const;
  // 90, 270, 0 or 180 for the four exact rotation matrices, 0 for anything else.
  int rotationDegrees() const;
  // The picture on display at `seconds`: the last frame whose time is at most that (the last
  // frame of a shorter film), the track's rotation applied, shrunk to fit `maxSize` (aspect
  // kept, never enlarged). None when no frame can be decoded.
  ui::ImagePtr frameAt(double seconds, std::optional<ui::Size> maxSize = std::nullopt) const;

  // Writes the film as MP4: streams MP4 carries are copied, others transcoded to H.264 and AAC
  // at a high quality; the display matrix is kept. The file appears under its name only when
  // complete; an existing destination is refused and left as it is.
  enum class ExportStatus { Completed = 3, Failed = 4, Cancelled = 5 };
  static ExportStatus exportMp4(const std::string& source, const std::string& destination,
                                std::string* error = nullptr);
  // The same with a time range and the medium-quality preset: every video stream becomes H.264
  // whose coded picture's longer side is at most 480 (aspect kept, never enlarged) and every
  // audio stream AAC. Setting `cancel` (from any thread) ends the export as Cancelled, leaving
  // nothing at the destination.
  struct ExportOptions {
    double start = 0;              // seconds
    std::optional<double> length;  // seconds; none: to the end
    bool mediumQuality = false;
    const std::atomic<bool>* cancel = nullptr;
  };
  static ExportStatus exportMp4(const std::string& source, const std::string& destination,
                                const ExportOptions& options, std::string* error = nullptr);

  MediaAsset();  // use open()

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ql::platform
