#pragma once
// The face keyboard: the panel that takes the system keyboard's place under the chat input bar.
// EmotionPageView pages a wide EmotionView (7 x 3 faces a page, in table order) with a page
// control; while a finger rests on a face a magnifier shows it above the finger, and the face
// under the finger when it lifts is reported by name ("[微笑]") through the block.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

namespace ql {

class EmotionView : public ui::View {
 public:
  struct Face {
    std::string faceName;
    std::string faceIcon;
  };
  static constexpr int kColumns = 7;
  static constexpr int kRows = 3;
  static constexpr int kFacesPerPage = kColumns * kRows;
  static constexpr double kHeight = 135;

  explicit EmotionView(ui::Rect frame = {});

  // The pages, each at most 21 faces in table order.
  const std::vector<std::vector<Face>>& items() const { return items_; }
  int pageNumber() const { return static_cast<int>(items_.size()); }
  const std::optional<std::string>& selectEmotionName() const { return selectEmotionName_; }
  std::function<void(const std::string& faceName)> block;

  // Hidden except while a finger is down; its inner view shows the face.
  std::shared_ptr<ui::ImageView> magnifyingView;
  std::shared_ptr<ui::ImageView> magnifiedFace;

  // The face at a point of this view (its name, or none), moving the magnifier onto it.
  void faceTouch(ui::Point p);
  void draw(ui::DrawContext& context) override;
  void touchesBegan(ui::Point p) override;
  void touchesMoved(ui::Point p) override;
  void touchesEnded(ui::Point p) override;
  // The system took the touch away: as a lift that reports nothing.
  void touchesCancelled(ui::Point p) override;

  std::string className() const override { return "EmotionView"; }

 private:
  void initEmotionData();
  void setParentScrolling(bool enabled);
  std::vector<std::vector<Face>> items_;
  std::optional<std::string> selectEmotionName_;
};

class EmotionPageView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr double kPageControlTop = 137;
  static constexpr double kHeight = 155;

  // A zero-framed panel that sizes itself to the screen's width; the chat layout places it.
  static std::shared_ptr<EmotionPageView> initWithSelectBlock(
      std::function<void(const std::string& faceName)> block);
  // The panel with its subviews built (the constructor alone builds none).
  static std::shared_ptr<EmotionPageView> make(ui::Rect frame = {});
  explicit EmotionPageView(ui::Rect frame = {});

  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::PageControl> pageView;
  std::shared_ptr<EmotionView> emotionView;

  void scrollViewDidScroll(ui::ScrollView& scroll) override;
  std::string className() const override { return "EmotionPageView"; }

 private:
  void initSubviews();
};

}  // namespace ql
