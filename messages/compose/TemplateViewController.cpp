#include "messages/compose/TemplateViewController.h"

#include "foundation/AppColor.h"
#include "messages/compose/MessageEditViewController.h"
#include "platform/ui/NavigationController.h"

namespace ql {

void TemplateViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle(titleText());
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
}

std::string TemplateViewController::titleText() const {
  if (messageType == 11) return "同事留言模板";
  if (messageType == 12) return "日常表现模板";
  if (type == 2) return "班级通知模板";
  if (type == 3) return "家庭作业模板";
  return "消息模板";
}

void TemplateViewController::chooseTemplate(const std::string& text) {
  auto composer = viewController.lock();
  if (!composer) return;
  composer->setContent(text);
  if (auto nav = navigationController()) nav->popTo(composer, true);
}

}  // namespace ql
