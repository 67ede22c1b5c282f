/*
 * Tests text input focus, keyboard notifications, UTF-16 change ranges, text views and secure
 * entry. Two text fields sit in the root view of a key window. One FieldLog serves as delegate for
 * both, and the fixture's keyboard observers write into the same `lines` list. Each test can
 * therefore check the exact order in which field calls and keyboard posts arrive. The fixture
 * keeps the last keyboard notification in `last`, so its frames and duration can be read back.
 */
#include <gtest/gtest.h>

#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

using Lines = std::vector<std::string>;

// Records every delegate call; refuses changes that contain "x".
class FieldLog : public TextFieldDelegate {
 public:
  bool textFieldShouldBeginEditing(TextField& f) override { return note("shouldBegin", f); }
  void textFieldDidBeginEditing(TextField& f) override { note("didBegin", f); }
  void textFieldDidEndEditing(TextField& f) override { note("didEnd", f); }
  bool textFieldShouldChange(TextField& f, TextRange r, const std::string& s) override {
    lines.push_back(name(f) + ".change(" + std::to_string(r.location) + "," +
                    std::to_string(r.length) + ",\"" + s + "\")");
    // Any replacement holding an "x" is refused, which is how the tests make `driver::type` fail
    // and leave the text unchanged.
    return s.find('x') == std::string::npos;
  }
  bool textFieldShouldReturn(TextField& f) override { return note("return", f); }
  bool textFieldShouldClear(TextField& f) override { return note("clear", f); }
  Lines lines;

 private:
  // Tags are set in SetUp: 1 means field a, and any other tag is logged as b.
  static std::string name(TextField& f) { return f.tag() == 1 ? "a" : "b"; }
  // Always allows, so should-begin, return and clear never block the flow the tests drive.
  bool note(const std::string& what, TextField& f) {
    lines.push_back(name(f) + "." + what);
    return true;
  }
};

class InputTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    window = Window::make();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    a->setTag(1);
    b->setTag(2);
    a->setDelegate(log);
    b->setDelegate(log);
    screen->view()->addSubview(a);
    screen->view()->addSubview(b);
    // Only will-show, will-hide and did-change-frame are observed. Did-show and did-hide are also
    // posted, but they never appear in the expected lines.
    for (const char* n : {kKeyboardWillShowNotification, kKeyboardWillHideNotification,
                          kKeyboardDidChangeFrameNotification})
      tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
          n, [this](const platform::Notification& note) {
            log->lines.push_back(note.name == kKeyboardWillShowNotification   ? "kb.willShow"
                                 : note.name == kKeyboardWillHideNotification ? "kb.willHide"
                                                                              : "kb.frame");
            // Did-change-frame follows will-show or will-hide with the same frames, so `last`
            // holds the frames of the latest move.
            last = note;
          }));
  }
  void TearDown() override {
    tokens.clear();
    Window::resetAll();
    test::Fixture::TearDown();
  }
  // These are built as member initializers, so they exist before SetUp wires tags, delegates and
  // subviews.
  std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
  std::shared_ptr<Window> window;
  std::shared_ptr<TextField> a = std::make_shared<TextField>(Rect{20, 100, 200, 30});
  std::shared_ptr<TextField> b = std::make_shared<TextField>(Rect{20, 150, 200, 30});
  std::shared_ptr<FieldLog> log = std::make_shared<FieldLog>();
  std::vector<platform::ObserverToken> tokens;
  platform::Notification last;
};

TEST_F(InputTest, FocusMovesEndTheOldInputFirstAndKeepTheKeyboardUp) {
  ASSERT_TRUE(driver::tap(a));
  EXPECT_EQ(log->lines, (Lines{"a.shouldBegin", "a.didBegin", "kb.willShow", "kb.frame"}));
  // Hidden, the keyboard rests just below the 667-point screen. Shown, it rises by its 216-point
  // height: 667 - 216 = 451.
  EXPECT_EQ(Keyboard::beginFrame(last), (Rect{0, 667, 375, 216}));
  EXPECT_EQ(Keyboard::endFrame(last), (Rect{0, 451, 375, 216}));
  EXPECT_DOUBLE_EQ(Keyboard::animationDuration(last), 0.25);
  log->lines.clear();
  ASSERT_TRUE(driver::tap(b));
  // The new field is asked first, and the old one ends before the new one begins. The keyboard
  // posts will-show again, with equal begin and end frames, because it is already up.
  EXPECT_EQ(log->lines,
            (Lines{"b.shouldBegin", "a.didEnd", "b.didBegin", "kb.willShow", "kb.frame"}));
  log->lines.clear();
  Keyboard::shared().setHeight(252);  // the emoji keyboard is taller
  Keyboard::shared().setInputLanguage("emoji");
  // Changing the height while the keyboard is visible posts at once: 667 - 252 = 415.
  EXPECT_EQ(Keyboard::endFrame(last), (Rect{0, 415, 375, 252}));
  EXPECT_EQ(Keyboard::shared().inputLanguage(), "emoji");
  log->lines.clear();
  EXPECT_TRUE(screen->view()->endEditing(true));
  EXPECT_EQ(log->lines, (Lines{"b.didEnd", "kb.willHide", "kb.frame"}));
  // After hiding, the end frame is back below the screen at y 667.
  EXPECT_EQ(Keyboard::endFrame(last).y(), 667);
  // Outside a window nothing can take focus.
  auto loose = std::make_shared<TextField>();
  // This field is in no window.
  EXPECT_FALSE(loose->becomeFirstResponder());
}

TEST_F(InputTest, ChangesCountUtf16UnitsAndNeverSplitACharacter) {
  ASSERT_TRUE(driver::type(a, "你😀"));
  EXPECT_EQ(a->text(), "你😀");
  // 你 is one UTF-16 unit and 😀 is two, so the caret sits at 1 + 2 = 3.
  EXPECT_EQ(a->selectedRange(), (TextRange{3, 0}));
  log->lines.clear();
  EXPECT_TRUE(driver::deleteBackward(a));  // the emoji's two units go together
  // The emoji spans units 1 and 2, so one backspace removes the range (1,2).
  EXPECT_EQ(log->lines, (Lines{"a.change(1,2,\"\")"}));
  EXPECT_EQ(a->text(), "你");
  log->lines.clear();
  EXPECT_TRUE(driver::paste(a, "好的ab"));  // one change
  // The paste is inserted at the caret, 1, replacing nothing.
  EXPECT_EQ(log->lines, (Lines{"a.change(1,0,\"好的ab\")"}));
  EXPECT_FALSE(driver::type(a, "x"));  // refused: the text stays
  EXPECT_EQ(a->text(), "你好的ab");
  // A range inside a surrogate pair widens to the whole character.
  a->setText("a😀b");
  log->lines.clear();
  EXPECT_TRUE(driver::replace(a, {2, 1}, "c"));
  // Unit 2 is the second half of the emoji, which covers units 1 and 2. The edit therefore becomes
  // (1,2), and "c" replaces the whole emoji.
  EXPECT_EQ(log->lines, (Lines{"a.change(1,2,\"c\")"}));
  EXPECT_EQ(a->text(), "acb");
  // Return and clear ask the delegate; setting text in code asks nothing.
  log->lines.clear();
  EXPECT_TRUE(driver::pressReturn(a));
  EXPECT_TRUE(driver::clear(a));
  a->setText("code");
  // Only return and clear were logged; the `setText` call added nothing.
  EXPECT_EQ(log->lines, (Lines{"a.return", "a.clear"}));
}

TEST_F(InputTest, TextViewsOfferReturnAsANewLine) {
  auto tv = std::make_shared<TextView>(Rect{0, 200, 300, 100});
  screen->view()->addSubview(tv);
  struct Refuse : TextViewDelegate {
    bool textViewShouldChange(TextView&, TextRange, const std::string& s) override {
      seen.push_back(s);
      // Return reaches a text view as a "\n" change, so refusing it makes `pressReturn` fail.
      return s != "\n";
    }
    Lines seen;
  };
  auto d = std::make_shared<Refuse>();
  tv->setTextDelegate(d);
  EXPECT_TRUE(driver::type(tv, "hi"));
  EXPECT_FALSE(driver::pressReturn(tv));
  // Typing offers one change per character, and the refused newline is recorded too.
  EXPECT_EQ(d->seen, (Lines{"h", "i", "\n"}));
  EXPECT_EQ(tv->text(), "hi");
}

TEST_F(InputTest, SecureTextNeverShows) {
  b->secureTextEntry = true;
  driver::type(b, "s3cret");
  std::string text = describe(window);
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  // One bullet per character: six for "s3cret".
  EXPECT_NE(text.find("text=\"••••••\""), std::string::npos) << text;
  EXPECT_FALSE(b->canPerformAction("copy:"));
}

}  // namespace
}  // namespace ql::ui
