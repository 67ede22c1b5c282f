#pragma once
// Text views for free-text input: `MUITextView` shows a grey placeholder exactly while a
// placeholder is set and the text is empty (from the first draw on); `ResponderTextView` hands
// its place in the responder chain to another view (so that view's edit menu works while the
// text view keeps the keyboard).
#include <memory>
#include <string>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace ql {

class MUITextView : public ui::TextView {
 public:
  static constexpr int kPlaceholderTag = 999;
  explicit MUITextView(ui::Rect frame = {});

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  // Sets the text in code and updates the placeholder at once.
  void setText(const std::string& text);
  // The placeholder label, once made.
  std::shared_ptr<ui::Label> placeholderLabel() const { return label_; }

  void initSubviews();
  void textViewChanged();
  void draw(ui::DrawContext& ctx) override;
  std::string className() const override { return "MUITextView"; }

 private:
  std::string placeholder_;
  std::shared_ptr<ui::Label> label_;
  platform::ObserverToken observer_;  // ends with the view
};

class ResponderTextView : public ui::TextView {
 public:
  using ui::TextView::TextView;
  std::shared_ptr<ui::Responder> overrideNextResponder() const { return override_.lock(); }
  // Held weakly; none ends the override.
  void setOverrideNextResponder(const std::shared_ptr<ui::Responder>& responder);
  // No action of its own while a living override is set.
  bool canPerformAction(const std::string& action) const override;
  std::string className() const override { return "ResponderTextView"; }

 private:
  std::weak_ptr<ui::Responder> override_;
};

}  // namespace ql
