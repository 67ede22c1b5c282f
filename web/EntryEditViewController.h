#pragma once
// The activity-work editor. Placeholder until the works upload lands; keeps what its opener sets.
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class EntryEditViewController : public BaseViewController {
 public:
  // Set before it is pushed.
  std::string userId, types, httpPre, content, uuid;
  int type = 0, imageCount = 0, videoCount = 0, group = 0;
  void viewDidLoad() override;
  // The chosen category's name ("风信子" for code 1 … "文心兰" for 6); empty while none is chosen.
  std::string typeString() const { return categoryName(type); }
  static std::string categoryName(int code);
  // The introduction handed back by its editor.
  void setContent(const std::string& text) { content = text; }
  std::string screenName() const override { return "EntryEditViewController"; }
};

}  // namespace ql
