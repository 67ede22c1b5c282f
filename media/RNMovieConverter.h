#pragma once
// Converts a QuickTime movie into an MP4 file on the loop's worker pool. The completion gets the
// export status (3 completed, 4 failed; 5 cancelled exists but nothing cancels) on the main loop,
// whatever the outcome.
#include <functional>
#include <string>

namespace ql {

class RNMovieConverter {
 public:
  static constexpr int kCompleted = 3;
  static constexpr int kFailed = 4;
  static constexpr int kCancelled = 5;
  // Returns at once. A missing movie and an existing save path both fail (4); the save path
  // is left as it was.
  static void movToMp4(const std::string& movPath, const std::string& mp4SavePath,
                       std::function<void(int status)> completion);
};

}  // namespace ql
