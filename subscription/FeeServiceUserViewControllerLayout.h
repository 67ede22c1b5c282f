#pragma once
// The views of the subscription query on a white, non-scrolling container: the greeting, the
// package's name, price and items, the remark (family network), the user section and the two
// buttons. Everything below the items value follows its measured height.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ql {

class FeeServiceUserViewController;

class FeeServiceUserViewControllerLayout {
 public:
  // Builds the page for the phone, wires the buttons and calls the screen's load() last.
  ui::View::Ptr setFeeServiceUserView(
      const std::shared_ptr<FeeServiceUserViewController>& controller,
      const std::string& userPhone);
  // Gives the items value the measured height of `itemsText` and moves everything below it.
  void relayout(const std::string& itemsText);
  // The separator under the remark title.
  void drawSeparator();

  ui::View::Ptr containerView, separatorLine;
  std::shared_ptr<ui::Label> tipLabel, feeServiceNameLabel, feeServiceNameLabel2, priceLabel,
      feeServiceItemLabel, feeServiceItemLabel2, remarkLabel, remarkLabel2, userInfoLabel,
      schoolNameLabel, classNameLabel, studentNameLabel;
  std::shared_ptr<ui::Button> searchBtn, unRegBtn;
  double feeServiceItemLabel2H = 0;

  static constexpr const char* kLoadingText = "加载中...";

 private:
  void placeBelowItems();
};

}  // namespace ql
