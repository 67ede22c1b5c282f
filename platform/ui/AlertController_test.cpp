/*
 * Tests the alert controller and the custom dialog on a key window whose root is a plain screen,
 * set up fresh for each test. The tests check that an action's handler runs only after the
 * dismissal transition and can still read the text fields, and that only one press counts. They
 * also check that sheets refuse text fields and ignore disabled actions. Finally, they check that
 * the custom dialog covers the window, reports the pressed index to its delegate, and stops
 * blocking taps once closed.
 */
#include "platform/ui/AlertController.h"

#include <gtest/gtest.h>

#include "platform/ui/Describe.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

class AlertControllerTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    window = Window::make();
    window->setRootViewController(screen);
    // The window is made key and visible before each test, which the dialog's show needs and which
    // gives presented controllers a window.
    window->makeKeyAndVisible();
  }
  std::shared_ptr<Window> window;
  ViewController::Ptr screen = ViewController::make();
};

TEST_F(AlertControllerTest, TheHandlerReadsTheFieldsAfterTheDismissal) {
  auto alert = AlertController::make("提示", "请输入", AlertControllerStyle::Alert);
  std::vector<std::string> got;
  alert->addAction({"取消", AlertActionStyle::Cancel, {}});
  alert->addAction(
      {"确定", AlertActionStyle::Default, [&](AlertController& a, const AlertAction& act) {
         got.push_back(act.title + ":" + a.textFields()[0]->text());
       }});
  EXPECT_TRUE(alert->addTextField([](TextField& f) { f.setText("默认"); }));
  EXPECT_FALSE(alert->press(1)) << "not shown yet";
  screen->present(alert, true);
  // Advancing by one transition length completes the presentation, so top() finds the alert.
  advance(kTransitionSeconds);
  ASSERT_EQ(AlertController::top(), alert);
  EXPECT_NE(describe(window).find("text=\"请输入\""), std::string::npos);
  // Typing appends to the default text, so the handler later reads the default followed by the
  // typed value.
  ASSERT_TRUE(driver::type(alert->textFields()[0], "值"));
  std::weak_ptr<AlertController> weak = alert;
  EXPECT_TRUE(alert->press("确定"));
  EXPECT_FALSE(alert->press(0)) << "one press only";
  // Dropping this reference leaves the pending completion holding the alert; the weak pointer
  // expiring after the transition shows the completion was the last owner.
  alert.reset();
  EXPECT_TRUE(got.empty()) << "the handler waits for the dismissal";
  advance(kTransitionSeconds);
  EXPECT_EQ(got, (std::vector<std::string>{"确定:默认值"}));
  EXPECT_FALSE(AlertController::top());
  EXPECT_TRUE(weak.expired());
}

TEST_F(AlertControllerTest, SheetsTakeNoFieldsAndButtonsPressTheirActions) {
  auto sheet = AlertController::make("", "", AlertControllerStyle::ActionSheet);
  EXPECT_FALSE(sheet->addTextField());
  int pressed = -1;
  sheet->addAction({"拍照", AlertActionStyle::Default,
                    [&](AlertController&, const AlertAction&) { pressed = 0; }});
  sheet->addAction({"删除", AlertActionStyle::Destructive,
                    [&](AlertController&, const AlertAction&) { pressed = 1; }, false});
  screen->present(sheet, false);
  // The second action was added with enabled set to false, so its press is refused before any
  // dismissal.
  EXPECT_FALSE(sheet->press(1)) << "disabled";
  Button::Ptr first;
  // Finds the first action's button by its title among the sheet's subviews.
  for (auto& v : sheet->view()->subviews())
    if (auto b = std::dynamic_pointer_cast<Button>(v); b && b->currentTitle() == "拍照") first = b;
  ASSERT_TRUE(first);
  EXPECT_TRUE(driver::tap(first));
  advance(kTransitionSeconds);
  EXPECT_EQ(pressed, 0);
}

class DialogListener : public CustomAlertDialogDelegate {
 public:
  std::vector<int> pressed;
  void customAlertDialogButtonPressed(CustomAlertDialog& d, int i) override {
    pressed.push_back(i);
    d.close();
  }
};

TEST_F(AlertControllerTest, TheCustomDialogTellsItsDelegateTheButtonAndClosesInCode) {
  auto listener = std::make_shared<DialogListener>();
  // show resets the dialog's frame to the window bounds, which the describe check expects to be
  // 0,0,375,667.
  auto dialog = View::make<CustomAlertDialog>();
  dialog->containerView = View::make(Rect{0, 0, 280, 200});
  dialog->buttonTitles = {"关闭", "查看"};
  dialog->setDialogDelegate(listener);
  ASSERT_TRUE(dialog->show());
  EXPECT_FALSE(dialog->show());
  EXPECT_EQ(CustomAlertDialog::shownDialogs().size(), 1u);
  std::string text = describe(window);
  EXPECT_NE(text.find("CustomAlertDialog (0,0,375,667) buttons=[关闭|查看]"), std::string::npos)
      << text;
  // What lies under the dialog no longer takes taps.
  auto under = Button::make({0, 0, 375, 667});
  // A full-screen button beneath the dialog checks that the dialog covers everything under it.
  screen->view()->addSubview(under);
  EXPECT_FALSE(driver::reaches(under));
  // subviews()[0] is the box built by show, and tag 1 is its second button.
  auto second = dialog->subviews()[0]->viewWithTag(1);
  ASSERT_TRUE(second);
  // The listener closes the dialog inside its callback, so afterwards the list is empty and the
  // button below can be reached again.
  EXPECT_TRUE(driver::tap(second));
  EXPECT_EQ(listener->pressed, (std::vector<int>{1}));
  EXPECT_FALSE(dialog->isShown());
  EXPECT_TRUE(CustomAlertDialog::shownDialogs().empty());
  EXPECT_TRUE(driver::reaches(under));
}

}  // namespace
}  // namespace ql::ui
