#pragma once
// What the camera pipeline passes along: one RGBA picture with the region of it that matters
// (filters narrow the region instead of copying pixels) and the loop-clock time it was taken.
// A stage that takes frames is a FrameTarget.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/loop/MainLoop.h"

namespace ql::platform {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct VideoFrame {
  std::shared_ptr<const std::vector<uint8_t>> rgba;  // width * height * 4 bytes, rows top down
  int width = 0;
  int height = 0;
  PixelRect region;  // the area that goes on
  TimePoint time{};
  uint64_t index = 0;  // the source's frame number
};

class FrameTarget {
 public:
  virtual ~FrameTarget() = default;
  virtual void newFrame(const VideoFrame& frame) = 0;
};

// Sends frames on to its targets, in the order they were added.
class FrameOutput {
 public:
  void addTarget(const std::shared_ptr<FrameTarget>& target);
  void removeTarget(const std::shared_ptr<FrameTarget>& target);
  void removeAllTargets() { targets_.clear(); }
  size_t targetCount() const { return targets_.size(); }
  bool hasTarget(const std::shared_ptr<FrameTarget>& target) const;

 protected:
  void sendToTargets(const VideoFrame& frame);

 private:
  std::vector<std::shared_ptr<FrameTarget>> targets_;
};

}  // namespace ql::platform
