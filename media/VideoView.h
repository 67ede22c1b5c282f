#pragma once
// A preview of one video: its thumbnail in a gallery preview cell that plays the video in place
// when tapped (the activity-work upload shows the video it is about to send). Without a video or
// a thumbnail the view stays empty.
#include <memory>
#include <optional>
#include <string>

#include "platform/media/GalleryPreviewCell.h"
#include "platform/ui/Gesture.h"

namespace ql {

class VideoView : public ui::View {
 public:
  static constexpr int kSpinnerTag = 304;

  // `video`: the film's address or path; `thumbnail`: an "http(s)://" address or a path below
  // the documents folder.
  static std::shared_ptr<VideoView> make(ui::Rect frame, const std::optional<std::string>& video,
                                         const std::optional<std::string>& thumbnail);
  explicit VideoView(ui::Rect frame) : ui::View(frame) {}  // use make()

  void initVideoView(const std::string& video, const std::string& thumbnail);
  void makeOverViewDetailCell(const std::shared_ptr<platform::GalleryPreviewCell>& cell,
                              const platform::GalleryItem& item, const std::string& videoPath,
                              const std::string& thumbnail);
  void videoTap(ui::GestureRecognizer& recognizer);

  std::shared_ptr<platform::GalleryPreviewCell> cell() const { return cell_; }
  std::string className() const override { return "VideoView"; }

 private:
  std::shared_ptr<platform::GalleryPreviewCell> cell_;
};

}  // namespace ql
