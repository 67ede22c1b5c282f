#pragma once
// Controls with target-action per event (targets held weakly), enabled, selected and highlighted
// states, and the highlight hook screens animate; the button with its per-state looks; the
// switch and the page control.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ql::ui {

namespace ControlEvent {
inline constexpr unsigned TouchDown = 1u << 0;
inline constexpr unsigned TouchDragInside = 1u << 2;
inline constexpr unsigned TouchDragOutside = 1u << 3;
inline constexpr unsigned TouchDragEnter = 1u << 4;
inline constexpr unsigned TouchDragExit = 1u << 5;
inline constexpr unsigned TouchUpInside = 1u << 6;
inline constexpr unsigned TouchUpOutside = 1u << 7;
inline constexpr unsigned TouchCancel = 1u << 8;
inline constexpr unsigned ValueChanged = 1u << 12;
inline constexpr unsigned EditingDidBegin = 1u << 16;
inline constexpr unsigned EditingChanged = 1u << 17;
inline constexpr unsigned EditingDidEnd = 1u << 18;
inline constexpr unsigned EditingDidEndOnExit = 1u << 19;
}  // namespace ControlEvent

namespace ControlState {
inline constexpr int Normal = 0;
inline constexpr int Highlighted = 1;
inline constexpr int Disabled = 2;
inline constexpr int Selected = 4;
}  // namespace ControlState

class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;
  explicit Control(Rect frame = {}) : View(frame) {}

  // The action runs only while the target lives.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, unsigned events,
                 std::function<void(T&, Control&)> fn) {
    std::weak_ptr<T> w = target;
    actions_.push_back({events, w, [w, fn](Control& c) {
                          if (auto t = w.lock()) fn(*t, c);
                        }});
  }
  // An action without a target object; the closure must capture what it uses weakly.
  void addAction(unsigned events, Action fn) { actions_.push_back({events, {}, std::move(fn)}); }
  void removeAllTargets() { actions_.clear(); }
  size_t actionCount(unsigned event) const;
  void sendActions(unsigned events);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) {
    enabled_ = e;
    setNeedsDisplay();
  }
  bool isSelected() const { return selected_; }
  void setSelected(bool s) {
    selected_ = s;
    setNeedsDisplay();
  }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);
  // Called on every highlight change (a press and its release); screens animate here.
  std::function<void(bool highlighted)> onHighlight;
  int state() const;

  // A touch sequence as the user makes it (the test drivers call these).
  void touchDown();
  void dragExit();
  void dragEnter();
  void touchUp(bool inside);

  void describeProperties(std::vector<std::string>& out) const override;

 private:
  struct Entry {
    unsigned events;
    std::weak_ptr<void> target;
    Action fn;
  };
  std::vector<Entry> actions_;
  bool enabled_ = true, selected_ = false, highlighted_ = false;
  bool inside_ = false;
};

class Button : public Control {
 public:
  enum class Type { Custom, System };
  explicit Button(Rect frame = {}, Type type = Type::Custom);
  static std::shared_ptr<Button> make(Rect frame = {}, Type type = Type::Custom) {
    return std::make_shared<Button>(frame, type);
  }

  void setTitle(const std::string& t, int state = ControlState::Normal);
  void setTitleColor(const Color& c, int state = ControlState::Normal);
  void setImage(ImagePtr img, int state = ControlState::Normal);
  void setImageNamed(const std::string& name, int state = ControlState::Normal);
  void setBackgroundImage(ImagePtr img, int state = ControlState::Normal);
  void setBackgroundImageNamed(const std::string& name, int state = ControlState::Normal);
  std::optional<std::string> title(int state) const;
  // For the current state, falling back to the normal state's.
  std::string currentTitle() const;
  std::optional<Color> currentTitleColor() const;
  ImagePtr currentImage() const;
  ImagePtr currentBackgroundImage() const;
  ImagePtr image(int state) const;
  ImagePtr backgroundImage(int state) const;

  // The title's font and looks live on this label (not a subview).
  Label& titleLabel() { return titleLabel_; }
  const Label& titleLabel() const { return titleLabel_; }
  EdgeInsets titleEdgeInsets, imageEdgeInsets, contentEdgeInsets;
  bool adjustsImageWhenHighlighted = true;
  Type buttonType() const { return type_; }

  Size sizeThatFits(Size s) const override;
  std::string className() const override { return "Button"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  template <class V>
  static std::optional<V> forState(const std::map<int, V>& m, int state);
  Type type_;
  Label titleLabel_;
  std::map<int, std::string> titles_;
  std::map<int, Color> titleColors_;
  std::map<int, ImagePtr> images_, backgrounds_;
};

class Switch : public Control {
 public:
  explicit Switch(Rect frame = {}) : Control({frame.x(), frame.y(), 51, 31}) {}
  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  std::optional<Color> onTintColor;
  // A user's toggle: flips and sends value-changed.
  void toggle();
  std::string className() const override { return "Switch"; }
  void describeProperties(std::vector<std::string>& out) const override;

 private:
  bool on_ = false;
};

class PageControl : public Control {
 public:
  using Control::Control;
  int numberOfPages = 0;
  int currentPage = 0;
  bool hidesForSinglePage = false;
  std::optional<Color> pageIndicatorTintColor, currentPageIndicatorTintColor;
  std::string className() const override { return "PageControl"; }
  void describeProperties(std::vector<std::string>& out) const override;
};

}  // namespace ql::ui
