#pragma once
// The one row of every school-home message list (outboxes, inboxes, the two hubs, the greeting
// board). It only builds and styles its views; each list copies its record's fields in, shows or
// moves the optional parts and computes its own row height. While pressed its content shrinks a
// little.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class MessageCell : public ui::TableViewCell {
 public:
  explicit MessageCell(ui::CellStyle style = ui::CellStyle::Default,
                       const std::string& reuseIdentifier = {});
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> unreadPoint;
  std::shared_ptr<ui::Label> title1;
  std::shared_ptr<ui::Label> title2;
  std::shared_ptr<ui::ParticleButton> signBtn;
  std::shared_ptr<ui::Button> signedBtn;
  std::shared_ptr<ui::Button> readReportBtn;
  std::shared_ptr<ui::Label> time;
  std::shared_ptr<ui::ImageView> voiceWorkIcon;
  std::shared_ptr<ui::ImageView> imgWorkIcon;

  std::string className() const override { return "MessageCell"; }

  // Every list moves the time label here.
  static constexpr double kListTimeLeft = 208;
  static constexpr double kListTimeWidth = 100;
  static constexpr const char* kAnimationKey = "iconAnimation";
  static constexpr double kPressedScale = 0.95;
  static constexpr double kPressSeconds = 0.1;

 private:
  void initCell();
};

}  // namespace ql
