#include "messages/compose/AddressList4TavuMsg.h"

#include "foundation/AppColor.h"
#include "messages/compose/MessageEditViewController.h"
#include "platform/ui/NavigationController.h"

namespace ql {

void AddressList4TavuMsg::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  if (!selectUserIds) selectUserIds = std::make_shared<std::vector<std::string>>();
  if (!selectUserNames) selectUserNames = std::make_shared<std::vector<std::string>>();
  auto done = ui::BarButtonItem::withTitle("确定");
  done->setAction<AddressList4TavuMsg>(self<AddressList4TavuMsg>(),
                                       [](AddressList4TavuMsg& s) { s.confirm(); });
  navigationItem().setRightBarButtonItem(done);
}

void AddressList4TavuMsg::confirm() {
  auto composer = viewController.lock();
  if (!composer) return;
  composer->setReceiverIds(selectUserIds);
  composer->setRelReceiverNames(selectUserNames);
  if (selectUserNames && !selectUserNames->empty()) {
    composer->setReceiverName(selectUserNames->front() + (selectUserNames->size() > 1 ? "等" : ""));
  }
  if (auto nav = navigationController()) nav->popTo(composer, true);
}

}  // namespace ql
