#pragma once
// The crop stage of the camera pipeline: keeps a rectangle given in fractions of the incoming
// frame (x, y, width, height in 0-1) and sends the narrowed frame on.
#include "platform/media/VideoFrame.h"
#include "platform/ui/Geometry.h"

namespace ql::platform {

class CropFilter : public FrameTarget, public FrameOutput {
 public:
  explicit CropFilter(ui::Rect cropRegion) : cropRegion_(cropRegion) {}
  static std::shared_ptr<CropFilter> make(ui::Rect cropRegion) {
    return std::make_shared<CropFilter>(cropRegion);
  }
  ui::Rect cropRegion() const { return cropRegion_; }
  void newFrame(const VideoFrame& frame) override;

 private:
  ui::Rect cropRegion_;
};

}  // namespace ql::platform
