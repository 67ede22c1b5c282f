#pragma once
// Builds and holds every view of the login screen: background, the two shimmering logos, the
// visitor entry, the mode tabs, the input rows, the login button, the links and the account
// picker with its bar. It wires each control to an action of the screen, looks after the text
// fields (return keys and the upward shift of the views while typing) and gives the get-code
// button its look. It holds views only, no login logic.
#include <memory>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TextInput.h"

namespace ql {

class LoginViewController;

class LoginViewControllerLayout : public ui::TextFieldDelegate,
                                  public std::enable_shared_from_this<LoginViewControllerLayout> {
 public:
  using ViewPtr = ui::View::Ptr;
  ViewPtr containerView;
  std::shared_ptr<ui::ImageView> bgImageView, logoImageView, logoImage4ExpView;
  std::shared_ptr<ui::ShimmerView> logoHolder, logo4ExpHolder;
  std::shared_ptr<ui::ImageView> youkeArrow;
  std::shared_ptr<ui::Label> youkeLabel;
  ViewPtr loginTypeLayout;
  std::shared_ptr<ui::Label> yzmdl, passworddl;
  ViewPtr underline1, underline2, tabSeparator;
  ViewPtr usernameLayout;
  std::shared_ptr<ui::ImageView> usernameIcon;
  std::shared_ptr<ui::TextField> usernameEdit;
  ViewPtr passwordLayout;
  std::shared_ptr<ui::ImageView> passwordIcon;
  std::shared_ptr<ui::TextField> passwordEdit;
  ViewPtr verifycodeLayout;
  std::shared_ptr<ui::TextField> verifycodeEdit;
  std::shared_ptr<ui::Button> verifyButton;
  std::shared_ptr<ui::Button> loginBtn;
  std::shared_ptr<ui::Label> forgetPasswordLabel;
  std::shared_ptr<ui::ImageView> bottomDivider;
  std::shared_ptr<ui::Label> zhuceLabel, openLabel, normalQmrLabel;
  ViewPtr zhuceUnderline, openUnderline;
  std::shared_ptr<ui::PickerView> uIPickerView;
  ViewPtr uIPickerViewBar;
  std::shared_ptr<ui::Button> uIPickerViewBarCancelBtn, uIPickerViewBarOkBtn;
  std::shared_ptr<ui::Label> uIPickerViewBarTitle;

  // Builds every view with the screen as the target of every action and its
  // `isVerifyCodeLogin` as the initial mode; returns `containerView`.
  ViewPtr m_InitView(const std::shared_ptr<LoginViewController>& screen);
  // Shows (true) or hides (false) the picker and its bar together.
  void showPickView(bool flag);
  // The get-code look for each button, up to the first absent one.
  static void setYzmBtnButtonStyle(const std::vector<std::shared_ptr<ui::Button>>& buttons);
  // An 80 x 38 picture of one colour at the screen's scale.
  static ui::ImagePtr drawImageWithColor(const ui::Color& color);

  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  static constexpr double kShiftSeconds = 0.3;
  int64_t prewTag() const { return prewTag_; }

 private:
  void buildLogos(double W);
  void buildTabs(const std::shared_ptr<LoginViewController>& screen, double W);
  void buildRows(const std::shared_ptr<LoginViewController>& screen, double W);
  void buildLinks(const std::shared_ptr<LoginViewController>& screen, double W, double H);
  void buildPicker(const std::shared_ptr<LoginViewController>& screen, double W, double H);
  std::shared_ptr<ui::TextField> makeField(ui::Rect frame, int tag, const std::string& placeholder,
                                           ui::ReturnKeyType returnKey, bool secure);

  std::weak_ptr<LoginViewController> screen_;
  int64_t prewTag_ = -1;
  float prewMoveY_ = 0;
};

}  // namespace ql
