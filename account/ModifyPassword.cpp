/*
 * A password-change screen with three white rows, each holding a label and a masked field, and a
 * confirm button. viewDidLoad draws each row's hairlines before setInnerLayout adds its field, so
 * fieldOf finds the field as the row's last subview. A single FieldDelegate shared by the fields
 * limits edits by position and closes the keyboard on the confirmation field. modifyPassword
 * checks the fields locally and posts a signed request with the account id and both passwords. On
 * an accepted reply it updates the stored login password, but only while the stored record is
 * still the same account.
 */
#include "account/ModifyPassword.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/ServerReply.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "store/LoginedUser.h"

namespace ql {

// The fields' delegate: the 100-position rule and the confirmation's return key.
class ModifyPassword::FieldDelegate : public ui::TextFieldDelegate {
 public:
  // An edit is allowed only when its range starts before kMaxPosition. Any change at or beyond
  // that position is refused.
  bool textFieldShouldChange(ui::TextField&, ui::TextRange range, const std::string&) override {
    return range.location < kMaxPosition;
  }
  bool textFieldShouldReturn(ui::TextField& field) override {
    // Tag 3 is the confirmation field, where Return hides the keyboard. The other fields keep
    // focus.
    if (field.tag() == 3) field.resignFirstResponder();
    return true;
  }
};

namespace {
// Row i sits at y = 10 + 43·i, which gives 10, 53 and 96. The button sits 10 below the last row,
// at 149.
constexpr double kRowHeight = 43;
constexpr double kTop = 10;
}  // namespace

std::shared_ptr<ui::TextField> ModifyPassword::fieldOf(const ui::View::Ptr& row) {
  // Gives null for a missing row, for a row without subviews, or when the last subview is not a
  // text field.
  if (!row || row->subviews().empty()) return nullptr;
  return std::dynamic_pointer_cast<ui::TextField>(row->subviews().back());
}

void ModifyPassword::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  setTitle("修改密码");
  fieldDelegate_ = std::make_shared<FieldDelegate>();
  const double W = ui::Screen::bounds().width();
  auto makeRow = [&](int index) {
    auto row = std::make_shared<ui::View>(ui::Rect{0, kTop + index * kRowHeight, W, kRowHeight});
    row->setBackgroundColor(ui::Color::white());
    view()->addSubview(row);
    return row;
  };
  oldPasswordView = makeRow(0);
  passwordView = makeRow(1);
  confirmView = makeRow(2);
  // Only the first row gets a top line. The lines at 42.5 mark each row's bottom edge, and the two
  // inner ones are inset 15 from the left.
  StyleUtil::drawLine(oldPasswordView, {0, 0, W, 0.5});
  StyleUtil::drawLine(oldPasswordView, {15, 42.5, W - 10, 0.5});
  StyleUtil::drawLine(passwordView, {15, 42.5, W - 10, 0.5});
  StyleUtil::drawLine(confirmView, {0, 42.5, W, 0.5});
  // The hairlines go first: each row's text field stays its last subview.
  setInnerLayout(1, "当前密码：", "请输入当前密码", oldPasswordView);
  setInnerLayout(2, "新密码：", "请输入新密码", passwordView);
  setInnerLayout(3, "确认密码：", "请确认新密码", confirmView);

  confirmBtn = ui::Button::make({15, kTop + 3 * kRowHeight + 10, W - 30, kRowHeight});
  confirmBtn->setTitle("确认");
  ButtonStyleUtil::setLoginBtnButtonStyle({confirmBtn, nullptr});
  confirmBtn->addTarget<ModifyPassword>(
      self<ModifyPassword>(), ui::ControlEvent::TouchUpInside,
      [](ModifyPassword& s, ui::Control&) { s.modifyPassword(); });
  view()->addSubview(confirmBtn);

  // A touch ends editing.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<ModifyPassword>(
      self<ModifyPassword>(),
      [](ModifyPassword& s, ui::GestureRecognizer&) { s.view()->endEditing(true); });
  view()->addGestureRecognizer(tap);
}

void ModifyPassword::setInnerLayout(int tag, const std::string& title,
                                    const std::string& placeholder, const ui::View::Ptr& row) {
  const double W = ui::Screen::bounds().width();
  auto label = std::make_shared<ui::Label>(ui::Rect{15, 0, 80, kRowHeight});
  label->setText(title);
  label->font = ui::Font::system(15);
  row->addSubview(label);
  // The field starts after the 80-point label at x 15 and ends 5 points short of the right edge.
  auto field = std::make_shared<ui::TextField>(ui::Rect{105, 0, W - 110, kRowHeight});
  field->setTag(tag);
  field->placeholder = placeholder;
  field->font = ui::Font::system(14);
  field->clearButtonMode = ui::ViewMode::WhileEditing;
  field->keyboardType = ui::KeyboardType::ASCII;
  field->autocapitalization = false;
  field->autocorrection = false;
  // Passwords are masked as they are typed.
  field->secureTextEntry = true;
  // Done appears only on the confirmation field, matching the delegate's tag-3 check.
  field->returnKeyType = tag == 3 ? ui::ReturnKeyType::Done : ui::ReturnKeyType::Next;
  field->setDelegate(fieldDelegate_);
  row->addSubview(field);
}

void ModifyPassword::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  platform::Analytics::shared().beginLogPageView(kPageName);
}

void ModifyPassword::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // The first field takes the focus the first time the screen is in its window.
  if (focused_) return;
  // focused_ stays false if focus is refused, so a later appearance tries again.
  if (auto field = fieldOf(oldPasswordView)) focused_ = field->becomeFirstResponder();
}

void ModifyPassword::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(kPageName);
}

void ModifyPassword::modifyPassword() {
  view()->endEditing(true);
  const std::string current = fieldOf(oldPasswordView)->text();
  const std::string fresh = fieldOf(passwordView)->text();
  const std::string confirm = fieldOf(confirmView)->text();
  // Checks run top to bottom and only the first problem is shown. The match check compares the
  // strings exactly.
  const char* problem = nullptr;
  if (Validators::isEmpty(current)) {
    problem = "请输入当前密码";
  } else if (Validators::isEmpty(fresh)) {
    problem = "请输入新密码";
  } else if (Validators::isEmpty(confirm)) {
    problem = "请确认新密码";
  } else if (fresh != confirm) {
    problem = "两次输入的密码不一致";
  }
  if (problem) {
    Toast::makeText(std::string(problem), ToastDurationLong);
    return;
  }
  auto user = LoginedUser::getLoginedUser();
  // With no record or an empty account id, the request is not sent and "修改失败！" is shown.
  const std::string accountId = user ? user->accountId.value_or("") : "";
  if (Validators::isEmpty(accountId)) {
    Toast::makeText(view(), std::string("修改失败！"), ToastDurationLong);
    return;
  }
  const std::string url = TavuApiHttpUrlString::signedUrl(
      "/android/modifyPasswordV2.htm",
      {{"accountId", accountId}, {"password", current}, {"newPassword", fresh}});
  std::weak_ptr<ModifyPassword> weak = self<ModifyPassword>();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [weak, accountId, fresh](bool ok, std::optional<Json> reply) {
        const bool accepted = ServerReply::accepted(ok, reply);
        if (accepted) {
          // The stored login password follows the change, so the next re-validation digests
          // the new one.
          auto user = LoginedUser::getLoginedUser();
          if (user && user->accountId.value_or("") == accountId &&
              Validators::isNotEmpty(user->loginPassword)) {
            user->loginPassword = fresh;
            LoginedUser::saveLoginedUserToFile(*user);
          }
        }
        auto s = weak.lock();
        if (!s) return;
        std::optional<std::string> message = ServerReply::messageOf(reply);
        // The server's message is preferred. Without one, the text follows the outcome.
        if (Validators::isEmpty(message)) message = accepted ? "修改成功！" : "修改失败！";
        Toast::makeText(s->view(), message, ToastDurationLong);
      });
}

}  // namespace ql
