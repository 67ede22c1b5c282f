#pragma once
// The responder chain: views and screens answer whether they can become first responder and
// which actions they can perform, and pass what they do not handle to their next responder.
#include <memory>
#include <string>

namespace ql::ui {

class Window;

class Responder : public std::enable_shared_from_this<Responder> {
 public:
  virtual ~Responder() = default;

  // The next responder: an override when one is set (held weakly), else the natural one.
  std::shared_ptr<Responder> nextResponder() const;
  void setNextResponderOverride(const std::shared_ptr<Responder>& r) { nextOverride_ = r; }

  virtual bool canBecomeFirstResponder() const { return false; }
  // Text inputs bring up the keyboard when they take focus.
  virtual bool showsKeyboard() const { return false; }
  // Becomes the first responder of its window; refused outside a window or when it cannot.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // Whether an edit-menu action ("copy:", "paste:", ...) is offered; defaults to none.
  virtual bool canPerformAction(const std::string& action) const;

  // The window this responder shows in, if any.
  virtual std::shared_ptr<Window> responderWindow() const { return nullptr; }

  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 protected:
  virtual std::shared_ptr<Responder> naturalNextResponder() const { return nullptr; }
  // Called by the window when focus arrives or leaves (after the checks passed).
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
  // A chance to refuse giving focus up.
  virtual bool canResignFirstResponder() const { return true; }
  friend class Window;

 private:
  std::weak_ptr<Responder> nextOverride_;
};

}  // namespace ql::ui
