/*
 * Reads facts about a video file through a media asset or the file utilities; every lookup answers
 * nothing or 0 when the asset cannot be opened.
 */
#include "media/VideoUtils.h"

#include "foundation/FileUtil.h"
#include "platform/device/Device.h"
#include "platform/media/MediaAsset.h"

namespace ql {

double VideoUtils::getVideoTotaltime(const std::string& url) {
  return FileUtil::getVideoLength(url);
}

ui::ImagePtr VideoUtils::getVideoFrame(const std::string& url) {
  auto asset = platform::MediaAsset::open(url);
  if (!asset) return nullptr;
  using O = platform::DeviceOrientation;
  const auto o = platform::Device::current().orientation;
  // Only the two portrait orientations count as upright; flat and unknown ones get the landscape
  // box.
  const bool upright = o == O::Portrait || o == O::PortraitUpsideDown;
  return asset->frameAt(1.0, upright ? ui::Size{320, 480} : ui::Size{480, 320});
}

ui::ImagePtr VideoUtils::getVideoFrame(const std::string& url, double seconds) {
  auto asset = platform::MediaAsset::open(url);
  return asset ? asset->frameAt(seconds) : nullptr;
}

int VideoUtils::degressFromVideoFileWithURL(const std::string& url) {
  auto asset = platform::MediaAsset::open(url);
  return asset ? asset->rotationDegrees() : 0;
}

}  // namespace ql
