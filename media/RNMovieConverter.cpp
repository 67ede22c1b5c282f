/*
 * Converts a movie to MP4 by running the export in the first closure given to dispatchGlobal and
 * handing the status to the caller's completion from the second one.
 */
#include "media/RNMovieConverter.h"

#include <filesystem>
#include <memory>

#include "platform/log/Log.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/MediaAsset.h"

namespace ql {

void RNMovieConverter::movToMp4(const std::string& movPath, const std::string& mp4SavePath,
                                std::function<void(int status)> completion) {
  // Preset to failed, so a missing movie, which returns before any export, still reports 4; the
  // cell is shared so the worker's result reaches the second closure.
  auto status = std::make_shared<int>(kFailed);
  platform::dispatchGlobal(
      [movPath, mp4SavePath, status] {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(movPath, ec)) return;  // answered on the main loop
        std::string error;
        *status = static_cast<int>(platform::MediaAsset::exportMp4(movPath, mp4SavePath, &error));
        if (*status != kCompleted) QL_LOGE("movie conversion failed: {}", error);
      },
      [status, completion] {
        if (completion) completion(*status);
      });
}

}  // namespace ql
