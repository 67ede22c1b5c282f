#pragma once
// Answers about a video file the user picked: its length in whole seconds, a still picture of it
// and the rotation its video track is recorded with. Local files only: a remote address answers
// as an unreadable file does (libav never opens a network address).
#include <string>

#include "platform/ui/Image.h"

namespace ql {

class VideoUtils {
 public:
  // The container's duration value divided by its time scale (whole seconds); 0 when the time
  // scale is 0 or the file cannot be read.
  static double getVideoTotaltime(const std::string& url);
  // The picture on display 1 s into the film (its last picture when shorter), rotation applied,
  // fitted into 320 x 480 while the device is upright and 480 x 320 otherwise; none when no
  // picture can be decoded.
  static ui::ImagePtr getVideoFrame(const std::string& url);
  // The picture on display at `seconds` (its last picture when shorter), rotation applied, at its
  // full size; none when no picture can be decoded.
  static ui::ImagePtr getVideoFrame(const std::string& url, double seconds);
  // 0, 90, 180 or 270 from the first video track's matrix; 0 without one.
  static int degressFromVideoFileWithURL(const std::string& url);
};

}  // namespace ql
