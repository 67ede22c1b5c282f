#pragma once
// The live picture of the camera pipeline: a view that takes frames. No pixels are drawn; it
// keeps the count and the size of what it was shown so tests and describe can tell it runs.
#include "platform/media/VideoFrame.h"
#include "platform/ui/View.h"

namespace ql::platform {

class CameraPreviewView : public ui::View, public FrameTarget {
 public:
  using ui::View::View;
  void newFrame(const VideoFrame& frame) override;
  uint64_t framesShown() const { return framesShown_; }
  PixelRect lastRegion() const { return lastRegion_; }
  std::string className() const override { return "CameraPreviewView"; }

 private:
  uint64_t framesShown_ = 0;
  PixelRect lastRegion_;
};

}  // namespace ql::platform
