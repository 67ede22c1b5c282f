#pragma once
// The works screen's "作品简介" editor: a placeholder text view and a confirm button. Confirming
// checks the length allowed by the work's category (in UTF-16 units) and hands the text back,
// untrimmed, to the works screen, then returns to it. Going back discards the text.
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/MUITextView.h"
#include "platform/ui/Control.h"

namespace ql {

class EntryEditViewController;

class EntryIntroViewController : public BaseViewController {
 public:
  // Set by the works screen before the push.
  std::weak_ptr<EntryEditViewController> viewController;
  std::string content;

  std::shared_ptr<MUITextView> edit;
  ui::View::Ptr containerView;
  std::shared_ptr<ui::Button> confirmButton;

  void viewDidLoad() override;
  std::string screenName() const override { return "EntryIntroViewController"; }
  void initLayout();
  void conformBtnClick();

  // The longest introduction of a category, none for categories without a limit.
  static std::optional<size_t> limitOf(const std::string& category);
};

}  // namespace ql
