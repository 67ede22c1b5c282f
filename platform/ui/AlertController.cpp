/*
 * Implements the modal alert controller and the custom alert dialog. An alert controller collects
 * actions and, in the alert style only, text fields. viewDidLoad stacks a title, message, fields
 * and one button per action down a dimmed view, and each button calls press by index through a
 * weak reference. press allows one press per controller, dismisses it and runs the action's
 * handler in the dismissal's completion. The custom dialog instead adds itself over the key
 * window, rebuilds a centred box of content above a row of equal-width buttons on each show, stays
 * until close is called, and is kept in a process-wide list while shown.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace ql::ui {

// ---- alert controller

AlertController::Ptr AlertController::make(std::string title, std::string message,
                                           AlertControllerStyle style) {
  auto a = std::make_shared<AlertController>();
  a->setTitle(title);
  a->message = std::move(message);
  a->style_ = style;
  return a;
}

void AlertController::addAction(AlertAction action) { actions_.push_back(std::move(action)); }

bool AlertController::addTextField(const std::function<void(TextField&)>& configure) {
  if (style_ != AlertControllerStyle::Alert) {
    QL_LOGE("refused: text fields belong to alerts, not to action sheets");
    return false;
  }
  // Fields start at 240 by 24 with a line border; viewDidLoad later sets their frame to the layout
  // width.
  auto f = std::make_shared<TextField>(Rect{0, 0, 240, 24});
  f->borderStyle = BorderStyle::Line;
  if (configure) configure(*f);
  fields_.push_back(f);
  // A field added after the view exists joins it at once with its initial frame, since positions
  // are computed only in viewDidLoad.
  if (isViewLoaded()) view()->addSubview(f);
  return true;
}

void AlertController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
  // Layout starts 200 points down; each non-empty label takes 24, each field 30 and each action
  // button 44, so a title, a message, one field and two actions put the buttons at 278 and 322.
  double y = 200;
  auto addLabel = [&](const std::string& text, Font font) {
    // An empty title or message adds no label and takes no space.
    if (text.empty()) return;
    auto l = std::make_shared<Label>(Rect{40, y, root->width() - 80, 20});
    l->text = text;
    l->font = font;
    l->alignment = TextAlignment::Center;
    root->addSubview(l);
    y += 24;
  };
  addLabel(title(), Font::boldSystem(17));
  addLabel(message, Font::system(13));
  for (auto& f : fields_) {
    f->setFrame({40, y, root->width() - 80, 24});
    root->addSubview(f);
    y += 30;
  }
  // Buttons capture a weak reference so that the controller's own view does not keep the
  // controller alive through its buttons.
  std::weak_ptr<AlertController> weak = self<AlertController>();
  for (size_t i = 0; i < actions_.size(); ++i) {
    auto b = Button::make({40, y, root->width() - 80, 44});
    b->setTitle(actions_[i].title);
    b->setEnabled(actions_[i].enabled);
    int index = static_cast<int>(i);
    b->addAction(ControlEvent::TouchUpInside, [weak, index](Control&) {
      if (auto a = weak.lock()) a->press(index);
    });
    root->addSubview(b);
    y += 44;
  }
}

bool AlertController::press(int index) {
  if (index < 0 || index >= static_cast<int>(actions_.size())) return false;
  const AlertAction& action = actions_[static_cast<size_t>(index)];
  // Refused when the action is disabled, after an earlier press, or when nothing presents the
  // alert; pressed_ is never reset, so a controller accepts one press in its life.
  if (!action.enabled || pressed_ || !presentingViewController()) return false;
  pressed_ = true;
  // The completion keeps the alert alive so the handler can still read its fields.
  auto self = this->self<AlertController>();
  // The handler receives a copy, so it reads the action as it was at the press.
  AlertAction copy = action;
  dismiss(true, [self, copy] {
    if (copy.handler) copy.handler(*self, copy);
  });
  return true;
}

bool AlertController::press(const std::string& actionTitle) {
  auto it = std::find_if(actions_.begin(), actions_.end(),
                         [&](const AlertAction& a) { return a.title == actionTitle; });
  // Picks the first action with that title; no match gives false without any press.
  return it != actions_.end() && press(static_cast<int>(it - actions_.begin()));
}

AlertController::Ptr AlertController::top() {
  // Returns the first window's top controller that is an alert controller, in the order
  // Window::windows() lists the windows.
  for (const auto& w : Window::windows())
    if (auto a = std::dynamic_pointer_cast<AlertController>(w->topViewController())) return a;
  return nullptr;
}

// ---- custom alert dialog

namespace {
std::vector<std::shared_ptr<CustomAlertDialog>>& shown() {
  static std::vector<std::shared_ptr<CustomAlertDialog>> list;
  return list;
}
}  // namespace

CustomAlertDialog::CustomAlertDialog() : View(Screen::bounds()) {}

bool CustomAlertDialog::show() {
  auto window = Window::keyWindow();
  // Refused without a key window or while already shown, so the dialog is added at most once.
  if (!window || shown_) return false;
  auto self = this->self<CustomAlertDialog>();
  setFrame(window->bounds());
  setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
  // The dialog box: the content above a row of buttons.
  for (auto& s : std::vector<View::Ptr>(subviews())) s->removeFromSuperview();
  // Without a content view the box is 300 by 150, and buttons add buttonHeight; content of 280 by
  // 200 with 50-point buttons gives a box 250 tall, centred in the window.
  Size content = containerView ? containerView->frame().size : Size{300, 150};
  double boxH = content.height + (buttonTitles.empty() ? 0 : buttonHeight);
  auto box =
      View::make(Rect{(width() - content.width) / 2, (height() - boxH) / 2, content.width, boxH});
  box->setCornerRadius(cornerRadius);
  box->setClipsToBounds(true);
  box->setBackgroundColor(Color::hex("#f2f2f2"));
  addSubview(box);
  if (containerView) {
    containerView->setFrame({0, 0, content.width, content.height});
    box->addSubview(containerView);
  }
  // Buttons split the content width evenly, so 280 with two titles gives 140 each, placed at x 0
  // and 140.
  double bw = buttonTitles.empty() ? 0 : content.width / static_cast<double>(buttonTitles.size());
  std::weak_ptr<CustomAlertDialog> weak = self;
  for (size_t i = 0; i < buttonTitles.size(); ++i) {
    auto b = Button::make({bw * static_cast<double>(i), content.height, bw, buttonHeight});
    b->setTitle(buttonTitles[i]);
    // The tag equals the button's index, so viewWithTag finds a button by its position.
    b->setTag(static_cast<int>(i));
    int index = static_cast<int>(i);
    b->addAction(ControlEvent::TouchUpInside, [weak, index](Control&) {
      if (auto d = weak.lock()) d->press(index);
    });
    box->addSubview(b);
  }
  // Both the window and the list hold the dialog, so it lives until close removes it from both.
  window->addSubview(self);
  shown_ = true;
  shown().push_back(self);
  return true;
}

void CustomAlertDialog::close() {
  if (!shown_) return;
  shown_ = false;
  // The strong reference keeps the dialog alive while it leaves the window and the list, either of
  // which may hold the last reference.
  auto self = this->self<CustomAlertDialog>();
  removeFromSuperview();
  auto& list = shown();
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

bool CustomAlertDialog::press(int index) {
  // A press does not close the dialog; the delegate or the closure must call close, and may do so
  // inside the callback because self keeps the object alive.
  if (!shown_ || index < 0 || index >= static_cast<int>(buttonTitles.size())) return false;
  auto self = this->self<CustomAlertDialog>();
  if (auto d = delegate_.lock()) d->customAlertDialogButtonPressed(*this, index);
  if (onButtonTouchUpInside) onButtonTouchUpInside(*this, index);
  return true;
}

std::vector<std::shared_ptr<CustomAlertDialog>> CustomAlertDialog::shownDialogs() {
  return shown();
}

void CustomAlertDialog::resetAll() { shown().clear(); }

// Adds the button titles joined by bars ahead of the base view's properties, as in buttons=[A|B].
void CustomAlertDialog::describeProperties(std::vector<std::string>& out) const {
  std::string b = "buttons=[";
  for (size_t i = 0; i < buttonTitles.size(); ++i) b += (i ? "|" : "") + buttonTitles[i];
  out.push_back(b + "]");
  View::describeProperties(out);
}

}  // namespace ql::ui
