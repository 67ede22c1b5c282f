// FileUtil's picture operations: JPEG saving and the size-bounded compression.
#include <fmt/format.h>

#include "foundation/FileUtil.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Image.h"

namespace ql {
namespace {
// Writes into an existing folder only: a missing folder is a failure the caller hears of.
bool writeInto(const std::filesystem::path& path, const std::string& data) {
  std::error_code ec;
  auto parent = path.parent_path();
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return false;
  return platform::writeFileAtomically(path, data);
}
}  // namespace

std::optional<std::string> FileUtil::saveImage(const ui::Image& image, const std::string& path,
                                               double quality) {
  auto data = image.jpegData(quality);
  if (!data) {
    QL_LOGE("saveImage could not encode the picture");
    return std::nullopt;
  }
  if (!writeInto(path, *data)) {
    QL_LOGE("saveImage could not write {}", path);
    return std::nullopt;
  }
  return path;
}

std::optional<std::string> FileUtil::saveImage(const ui::Image& image,
                                               const std::string& cachePath) {
  QL_LOGI("saveImage this path:{}", cachePath);
  // Callers build the path from received text: it must stay inside the documents folder.
  auto target = resolveConfinedPath(documents(), cachePath);
  if (!target) {
    QL_LOGE("saveImage refused the path {}", cachePath);
    return std::nullopt;
  }
  auto data = compressImageQuality(image);
  if (!data) return std::nullopt;
  if (!writeInto(*target, *data)) {
    QL_LOGE("saveImage could not write {}", cachePath);
    return std::nullopt;
  }
  return data;
}

std::optional<std::string> FileUtil::compressImageQuality(const ui::Image& image) {
  double quality = 0.7;
  auto data = image.jpegData(quality);
  if (!data) return std::nullopt;
  QL_LOGD("source image size:{}kb", fmt::format("{:.2f}", data->size() / 1024.0));
  // The quality steps drift in double arithmetic; the last encoding is at practically zero.
  while (data->size() > kMaxCompressedBytes && quality > 0.1) {
    quality = quality - 0.1;
    auto next = image.jpegData(quality);
    if (!next) break;
    data = std::move(next);
  }
  QL_LOGD("final image size:{}kb", fmt::format("{:.2f}", data->size() / 1024.0));
  return data;
}

}  // namespace ql
