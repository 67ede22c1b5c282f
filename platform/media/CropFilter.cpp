/*
 * Provides the fan-out that every pipeline stage inherits, the crop stage, and the preview's frame
 * counting. A frame passes downstream by value, but its pixel buffer is shared. Cropping only
 * narrows the frame's region and never copies pixels.
 */
#include "platform/media/CropFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/media/CameraPreviewView.h"

namespace ql::platform {

// Null targets and duplicates are ignored; the order in which targets were added is kept.
void FrameOutput::addTarget(const std::shared_ptr<FrameTarget>& target) {
  if (target && !hasTarget(target)) targets_.push_back(target);
}

void FrameOutput::removeTarget(const std::shared_ptr<FrameTarget>& target) {
  // Removes every entry equal to the pointer; a target that was never added is a no-op.
  std::erase(targets_, target);
}

bool FrameOutput::hasTarget(const std::shared_ptr<FrameTarget>& target) const {
  return std::find(targets_.begin(), targets_.end(), target) != targets_.end();
}

void FrameOutput::sendToTargets(const VideoFrame& frame) {
  // A target may unchain itself while it takes the frame.
  auto targets = targets_;
  for (const auto& t : targets) t->newFrame(frame);
}

void CropFilter::newFrame(const VideoFrame& frame) {
  const PixelRect& in = frame.region;
  auto clampRound = [](double v, int lo, int hi) {
    return std::clamp(static_cast<int>(std::lround(v)), lo, hi);
  };
  VideoFrame out = frame;
  // Fractions are taken of the incoming region, not the whole frame, so crops compose. For a
  // region of 480x640 and a crop of y 0.125, height 0.75: y0 = 80 and y1 = lround(560) = 560,
  // which gives 480x480.
  int x0 = clampRound(in.x + cropRegion_.x() * in.width, in.x, in.x + in.width);
  int y0 = clampRound(in.y + cropRegion_.y() * in.height, in.y, in.y + in.height);
  // The lower bound x0 keeps the width from going negative; the same holds for y1.
  int x1 =
      clampRound(in.x + (cropRegion_.x() + cropRegion_.width()) * in.width, x0, in.x + in.width);
  int y1 =
      clampRound(in.y + (cropRegion_.y() + cropRegion_.height()) * in.height, y0, in.y + in.height);
  out.region = {x0, y0, x1 - x0, y1 - y0};
  // A crop that rounds to nothing is dropped and not sent on.
  if (out.region.width > 0 && out.region.height > 0) sendToTargets(out);
}

// Only counts the frame and records its region; no pixels are read.
void CameraPreviewView::newFrame(const VideoFrame& frame) {
  ++framesShown_;
  lastRegion_ = frame.region;
}

}  // namespace ql::platform
