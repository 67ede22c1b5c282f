#pragma once
// One activity card of the activity list: the activity's picture with a dark strip along its
// foot that counts down to the start.
#include <memory>
#include <optional>
#include <string>

#include "platform/loop/MainLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "portal/Extend.h"

namespace ql {

class ActivityCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "activityCell";
  static constexpr const char* kDefaultPicture = "img_hd_default";
  ActivityCell();

  void setExtend(const Extend& extend);
  void setHighlighted(bool highlighted, bool animated) override;
  // "倒计时: %d天%d时%d分" until `begin`; none while running, after the end, or when either
  // time is shorter than "yyyy-MM-dd HH:mm" or unparseable (device zone, cut to the minute).
  static std::optional<std::string> countdown(platform::TimePoint now, const std::string& begin,
                                              const std::string& end);

  std::shared_ptr<ui::ImageView> picture;
  std::shared_ptr<ui::View> strip;
  std::shared_ptr<ui::Label> timeLable;
  std::string className() const override { return "ActivityCell"; }
};

}  // namespace ql
