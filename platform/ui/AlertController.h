#pragma once
// The alert controller (an alert or a sheet of actions, text fields in an alert, presented
// modally) and the custom alert dialog (a content view over buttons, its delegate told the index
// of the button pressed). A user's press of an action dismisses the alert and runs the action's
// handler when the dismissal has ended.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

namespace ql::ui {

class AlertController;

enum class AlertControllerStyle { ActionSheet, Alert };
enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::Default;
  // Reads the alert's text fields through the controller it gets.
  std::function<void(AlertController&, const AlertAction&)> handler;
  bool enabled = true;
};

class AlertController : public ViewController {
 public:
  using Ptr = std::shared_ptr<AlertController>;
  static Ptr make(std::string title, std::string message, AlertControllerStyle style);

  std::string message;
  AlertControllerStyle preferredStyle() const { return style_; }
  void addAction(AlertAction action);
  const std::vector<AlertAction>& actions() const { return actions_; }
  // Text fields exist only in alerts; `configure` sets the default text, placeholder, ...
  bool addTextField(const std::function<void(TextField&)>& configure = {});
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }

  // A user's press of action `index` (false for a missing or disabled action or an alert not
  // shown): the alert is dismissed, then the handler runs.
  bool press(int index);
  // A press by title (the first action of that title).
  bool press(const std::string& title);

  // The alert controller presented on top, if any.
  static Ptr top();

  void viewDidLoad() override;
  std::string screenName() const override { return "AlertController"; }

 private:
  AlertControllerStyle style_ = AlertControllerStyle::Alert;
  std::vector<AlertAction> actions_;
  std::vector<std::shared_ptr<TextField>> fields_;
  bool pressed_ = false;
};

class CustomAlertDialog;

class CustomAlertDialogDelegate {
 public:
  virtual ~CustomAlertDialogDelegate() = default;
  virtual void customAlertDialogButtonPressed(CustomAlertDialog&, int /*index*/) {}
};

// A dialog shown over the key window: a content view above a row of buttons.
class CustomAlertDialog : public View {
 public:
  CustomAlertDialog();
  View::Ptr containerView;  // the content
  std::vector<std::string> buttonTitles{"关闭"};
  double buttonHeight = 50;
  double cornerRadius = 7;
  bool useMotionEffects = false;
  // Runs after the delegate on a press (for screens that use a closure).
  std::function<void(CustomAlertDialog&, int)> onButtonTouchUpInside;
  void setDialogDelegate(const std::shared_ptr<CustomAlertDialogDelegate>& d) { delegate_ = d; }

  bool isShown() const { return shown_; }
  // Shown over the key window (refused without one).
  bool show();
  void close();
  // A user's press of a button; the dialog stays until closed.
  bool press(int index);
  static std::vector<std::shared_ptr<CustomAlertDialog>> shownDialogs();
  // Forgets every shown dialog (tests).
  static void resetAll();

  std::string className() const override { return "CustomAlertDialog"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  std::weak_ptr<CustomAlertDialogDelegate> delegate_;
  bool shown_ = false;
};

}  // namespace ql::ui
