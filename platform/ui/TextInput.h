#pragma once
// Text inputs: the one-line field and the multi-line text view. Ranges are UTF-16 units of the
// current text; typing and deleting never split a character; a paste is one change; a refused
// change leaves the text as it was; setting the text in code calls no delegate. Focus moves go
// through the window (did-end of the old input before did-begin of the new one) and raise the
// keyboard. Secure text never appears in describe.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ql::ui {

struct TextRange {
  size_t location = 0, length = 0;
  bool operator==(const TextRange&) const = default;
};

enum class ReturnKeyType { Default, Next, Done, Send, Search, Go };
enum class KeyboardType { Default, ASCII, NumbersAndPunctuation, NumberPad, Phone };
enum class BorderStyle { None, Line, Bezel, RoundedRect };
enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

// UTF-16 helpers over UTF-8 text.
size_t utf16Length(const std::string& s);
// The range widened to whole characters and clamped to the text.
TextRange wholeCharacters(const std::string& s, TextRange r);
std::string replaceUtf16(const std::string& s, TextRange r, const std::string& replacement);
std::string substringUtf16(const std::string& s, TextRange r);
// The range of the whole character (grapheme) that ends at `position`.
TextRange characterBefore(const std::string& s, size_t position);

class TextField;
class TextView;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  virtual bool textFieldShouldChange(TextField&, TextRange, const std::string&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
  virtual bool textFieldShouldClear(TextField&) { return true; }
};

class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool textViewShouldChange(TextView&, TextRange, const std::string&) { return true; }
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidChangeSelection(TextView&) {}
};

// What both inputs share: text, looks, keyboard settings and the editing operations.
struct TextTraits {
  std::string placeholder;
  Font font = Font::system(17);
  Color textColor = Color::black();
  TextAlignment alignment = TextAlignment::Left;
  bool secureTextEntry = false;
  ReturnKeyType returnKeyType = ReturnKeyType::Default;
  KeyboardType keyboardType = KeyboardType::Default;
  bool autocapitalization = true;
  bool autocorrection = true;
};

class TextField : public Control, public TextTraits {
 public:
  explicit TextField(Rect frame = {});
  const std::string& text() const { return text_; }
  // In code: no delegate, no events.
  void setText(const std::string& t);
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange r) { selection_ = wholeCharacters(text_, r); }
  BorderStyle borderStyle = BorderStyle::None;
  std::string background;  // a picture name
  ViewMode clearButtonMode = ViewMode::Never;
  View::Ptr leftView;
  ViewMode leftViewMode = ViewMode::Never;
  // The content (text, placeholder) centred vertically in the field rather than at its top.
  bool contentVerticallyCentered = false;
  bool isEditing() const { return isFirstResponder(); }
  void setDelegate(const std::shared_ptr<TextFieldDelegate>& d) { delegate_ = d; }
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

  // The user's edits (the test drivers call these on a focused field).
  bool replace(TextRange r, const std::string& s);
  bool insertText(const std::string& s) { return replace(selection_, s); }
  bool deleteBackward();
  bool pressReturn();
  bool pressClear();

  bool canBecomeFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool showsKeyboard() const override { return true; }
  bool canPerformAction(const std::string& action) const override;

  std::string className() const override { return "TextField"; }
  void describeProperties(std::vector<std::string>& out) const override;

 protected:
  bool canResignFirstResponder() const override;
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  void changed();
  std::string text_;
  TextRange selection_;
  std::weak_ptr<TextFieldDelegate> delegate_;
};

class TextView : public ScrollView, public TextTraits {
 public:
  explicit TextView(Rect frame = {});
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange r);
  bool editable = true;
  bool selectable = true;
  EdgeInsets textContainerInset{8, 0, 8, 0};
  // The last range asked to be scrolled into view.
  void scrollRangeToVisible(TextRange r) { lastScrolledRange = r; }
  std::optional<TextRange> lastScrolledRange;
  void setTextDelegate(const std::shared_ptr<TextViewDelegate>& d) {
    delegate_ = d;
    setDelegate(d);
  }
  std::shared_ptr<TextViewDelegate> textDelegate() const { return delegate_.lock(); }
  // The height the text needs at the current width.
  double contentHeightForText() const;

  bool replace(TextRange r, const std::string& s);
  bool insertText(const std::string& s) { return replace(selection_, s); }
  bool deleteBackward();
  // The return key offers "\n" to should-change.
  bool pressReturn() { return insertText("\n"); }

  bool canBecomeFirstResponder() const override { return editable || selectable; }
  bool becomeFirstResponder() override;
  bool showsKeyboard() const override { return editable; }
  bool canPerformAction(const std::string& action) const override;
  std::string className() const override { return "TextView"; }
  void describeProperties(std::vector<std::string>& out) const override;

 protected:
  bool canResignFirstResponder() const override;
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  std::string text_;
  TextRange selection_;
  std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace ql::ui
