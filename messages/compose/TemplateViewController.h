#pragma once
// The personal-template picker as the composer opens it: it keeps the list kind, the title kind
// and the composer to return to, and hands a chosen template's text back to the composer's
// content before returning. The template lists come with the recipients and templates screens.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class MessageEditViewController;

class TemplateViewController : public BaseViewController {
 public:
  // 1 remark (and colleague message) templates, 2 notice, 3 homework.
  int type = 0;
  // 11 colleague message, 12 remark, 0 otherwise: the title only.
  int messageType = 0;
  std::weak_ptr<MessageEditViewController> viewController;

  void viewDidLoad() override;
  std::string screenName() const override { return "TemplateViewController"; }
  // "同事留言模板", "日常表现模板", "班级通知模板", "家庭作业模板" or "消息模板".
  std::string titleText() const;
  // A template tapped: its text becomes the composer's content, and the stack returns.
  void chooseTemplate(const std::string& text);
};

}  // namespace ql
