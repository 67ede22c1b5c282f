#pragma once
// Alerts and action sheets. An alert's buttons: cancel at index 0 when present, then the others.
// A sheet's: destructive first, then the others, cancel last. A user's press tells the delegate
// clicked-button-at-index, then did-dismiss. Shown ones are kept (and listed) until dismissed.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ql::ui {

class AlertView;
class ActionSheet;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButton(AlertView&, int /*index*/) {}
  virtual void alertViewDidDismiss(AlertView&, int /*index*/) {}
};

class AlertView : public std::enable_shared_from_this<AlertView> {
 public:
  using Ptr = std::shared_ptr<AlertView>;
  static Ptr make(std::string title, std::string message,
                  const std::shared_ptr<AlertViewDelegate>& delegate,
                  std::optional<std::string> cancel, std::vector<std::string> others = {});

  std::string title, message;
  int tag = 0;
  std::string accessibilityValue;
  std::any payload;
  // Runs after the delegate on a user's press (for screens that use a closure instead).
  std::function<void(int index)> onClick;

  const std::vector<std::string>& buttons() const { return buttons_; }
  int cancelButtonIndex() const { return cancel_; }
  int firstOtherButtonIndex() const { return cancel_ == 0 ? 1 : 0; }
  int addButton(const std::string& title);
  void setDelegate(const std::shared_ptr<AlertViewDelegate>& d) { delegate_ = d; }

  bool isVisible() const { return visible_; }
  void show();
  // In code: did-dismiss only.
  void dismiss(int index, bool animated);
  // A user's press: clicked-button-at-index, then did-dismiss.
  bool press(int index);

  static std::vector<Ptr> visibleAlerts();
  static Ptr top();
  // Forgets every shown alert (tests).
  static void resetAll();

 private:
  std::vector<std::string> buttons_;
  int cancel_ = -1;
  std::weak_ptr<AlertViewDelegate> delegate_;
  bool visible_ = false;
};

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  // Where screens restyle the buttons and the title before the sheet shows.
  virtual void willPresentActionSheet(ActionSheet&) {}
  virtual void actionSheetClickedButton(ActionSheet&, int /*index*/) {}
  virtual void actionSheetDidDismiss(ActionSheet&, int /*index*/) {}
};

class ActionSheet : public std::enable_shared_from_this<ActionSheet> {
 public:
  using Ptr = std::shared_ptr<ActionSheet>;
  static Ptr make(std::string title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                  std::optional<std::string> cancel, std::optional<std::string> destructive,
                  std::vector<std::string> others = {});

  std::string title;
  int tag = 0;
  std::any payload;
  std::function<void(int index)> onClick;
  // Looks set in the will-present hook (recorded, shown by describe).
  std::map<int, Color> buttonTitleColors;
  std::optional<Font> buttonFont;
  std::optional<Color> titleColor;

  const std::vector<std::string>& buttons() const { return buttons_; }
  int cancelButtonIndex() const { return cancel_; }
  int destructiveButtonIndex() const { return destructive_; }
  int firstOtherButtonIndex() const { return destructive_ == 0 ? 1 : 0; }

  bool isVisible() const { return visible_; }
  std::shared_ptr<View> shownIn() const { return in_.lock(); }
  void showInView(const std::shared_ptr<View>& v);
  void dismiss(int index, bool animated);
  bool press(int index);
  std::string describe() const;

  static std::vector<Ptr> visibleSheets();
  static Ptr top();
  // Forgets every shown sheet (tests).
  static void resetAll();

 private:
  std::vector<std::string> buttons_;
  int cancel_ = -1, destructive_ = -1;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::weak_ptr<View> in_;
  bool visible_ = false;
};

}  // namespace ql::ui
