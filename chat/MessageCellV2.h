#pragma once
// One row of the conversation list: the conversation's icon with its unread badge, name, summary
// and time. Pressing shrinks the row's content a little and lets it spring back.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ql {

class MessageCellV2 : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 48;
  static constexpr const char* kAnimationKey = "iconAnimation";
  MessageCellV2();
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::ImageView> hot;  // never given a picture
  std::shared_ptr<ui::Label> unreadPoint;
  std::shared_ptr<ui::Label> title1;
  std::shared_ptr<ui::Label> title2;
  std::shared_ptr<ui::Label> time;
  ui::View::Ptr tipPoint;
  std::string className() const override { return "MessageCellV2"; }
};

}  // namespace ql
