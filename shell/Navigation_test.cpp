// The shell's stack with the navigation helpers, the screen base and the pickers.
#include <gtest/gtest.h>

#include "foundation/BaseViewController.h"
#include "foundation/TavuAppUtils.h"
#include "platform/ui/Hud.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TestDriver.h"
#include "shell/AppDelegate.h"
#include "shell/MainControllerV2.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class ListScreen : public BaseViewController {};
class ClassListScreen : public ListScreen {};

class PopProbe : public BaseViewController {
 public:
  void viewWillDisappear(bool) override { pops.push_back(isPopController()); }
  std::vector<bool> pops;
};

class PickingScreen : public BaseViewController, public ui::ImagePickerDelegate {
 public:
  void imagePickerDidFinish(ui::ImagePickerController&, const ui::PickedMedia& m) override {
    picked.push_back(m.mediaType);
  }
  std::vector<std::string> picked;
};

class NavigationTest : public test::ScreenFixture {
 protected:
  // Advances the loop by one transition so that each pushed screen is fully on top before the test
  // goes on.
  void push(const ui::ViewController::Ptr& vc) {
    nav->push(vc, true);
    advance(ui::kTransitionSeconds);
  }
};

// PopProbe records isPopController on each disappearance. It reports false when it is covered by a
// push and true when it is popped itself, which gives {false, true}. Pushing a screen also turns
// off the deck's gestures.
TEST_F(NavigationTest, ScreensSwitchTheDeckOffAndKnowWhenPopped) {
  auto deck = AppDelegate::getDeckController();
  EXPECT_EQ(deck->center(), nav);
  deck->gesturesEnabled = true;
  auto probe = std::make_shared<PopProbe>();
  push(probe);
  EXPECT_FALSE(deck->gesturesEnabled);
  push(std::make_shared<BaseViewController>());
  nav->pop(true);
  advance(ui::kTransitionSeconds);
  nav->pop(true);
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(probe->pops, (std::vector<bool>{false, true}));
  EXPECT_FALSE(std::make_shared<BaseViewController>()->isPopController());
}

TEST_F(NavigationTest, BackToAClassOrASubclass) {
  auto list = std::make_shared<ListScreen>();
  auto classes = std::make_shared<ClassListScreen>();
  auto top = std::make_shared<BaseViewController>();
  push(list);
  push(classes);
  push(top);
  // Walks down from the top and stops at the first screen that is a ListScreen. ClassListScreen
  // derives from it, so the stack stops at classes, not at list.
  TavuAppUtils::back<ListScreen>(nav);  // the subclass above is found first
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), classes);
  // When no screen on the stack matches, the stack is left as it is.
  TavuAppUtils::back<PopProbe>(nav);  // none on the stack
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), classes);
}

TEST_F(NavigationTest, GoHomeWithAndWithoutATab) {
  // With only the root on the stack and no main frame, goHome leaves the stack at its single
  // screen.
  TavuAppUtils::goHome(nav, 2);  // no main frame yet: nothing
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  auto main = MainControllerV2::sharedMainController();
  push(main);
  EXPECT_EQ(main->viewControllers().size(), 4u);
  EXPECT_EQ(main->viewControllers()[3]->title(), "我");
  push(std::make_shared<BaseViewController>());
  push(std::make_shared<BaseViewController>());
  // Pops back to the main frame and selects tab 2, and the navigation title follows the selected
  // tab.
  TavuAppUtils::goHome(nav, 2);
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), main);
  EXPECT_EQ(main->selectedIndex(), 2u);
  EXPECT_EQ(main->navigationItem().title, "活动");
  push(std::make_shared<BaseViewController>());
  // Without a tab index, goHome keeps the tab already selected, which is still 2, and the
  // navigation bar ends up shown.
  TavuAppUtils::goHome(nav);
  advance(ui::kTransitionSeconds);
  EXPECT_EQ(nav->topViewController(), main);
  EXPECT_EQ(main->selectedIndex(), 2u);
  EXPECT_FALSE(nav->isNavigationBarHidden());
}

TEST_F(NavigationTest, BackButtonActsOnTouchUpInsideOnly) {
  ui::Image::registerNamed("nav_back", {12, 20});
  auto screen = std::make_shared<BaseViewController>();
  push(screen);
  // Without an action, no TouchUpInside handler is registered, but the highlighted image is still
  // the registered "nav_back" image at 12×20.
  auto plain = TavuAppUtils::addBackButton(screen);
  EXPECT_EQ(plain->actionCount(ui::ControlEvent::TouchUpInside), 0u);
  EXPECT_EQ(plain->image(ui::ControlState::Highlighted)->size(), (ui::Size{12, 20}));
  int backs = 0;
  auto b = TavuAppUtils::addBackButton(screen, [&](ui::ViewController&) { ++backs; });
  EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->customView, b);
  ui::driver::press(b);
  // A release outside the button does not count as a tap, so the action runs only on the second
  // press, which is released inside.
  ui::driver::release(b, false);
  EXPECT_EQ(backs, 0);
  ui::driver::press(b);
  ui::driver::release(b, true);
  EXPECT_EQ(backs, 1);
}

TEST_F(NavigationTest, PickersPresentOrWarn) {
  auto screen = std::make_shared<PickingScreen>();
  push(screen);
  ui::ImagePickerController::setAvailableSources({ui::ImageSource::PhotoLibrary});
  // The camera is not among the available sources, so nothing is presented: the window's top stays
  // the deck and a HUD shows the message instead.
  TavuAppUtils::openImagePicker(screen, ui::ImageSource::Camera, true);
  EXPECT_EQ(AppDelegate::window()->topViewController(), AppDelegate::getDeckController());
  auto hud = ui::driver::topHud();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->detailsLabelText, "该设备不支持");

  TavuAppUtils::openVideoPicker(screen, ui::ImageSource::PhotoLibrary, true, 30);
  // The outermost container presents it.
  auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(
      AppDelegate::window()->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->mediaTypes, (std::vector<std::string>{ui::kMediaTypeMovie}));
  EXPECT_EQ(picker->videoMaximumDuration, 30);
  EXPECT_TRUE(picker->allowsEditing);
  EXPECT_FALSE(ui::StatusBar::shared().isHidden());
  // The status bar is hidden only after the presentation's transition, and the change is not
  // animated.
  advance(ui::kTransitionSeconds);
  EXPECT_TRUE(ui::StatusBar::shared().isHidden());
  EXPECT_FALSE(ui::StatusBar::shared().lastChangeAnimated());
  // Delivering media goes to the presenting screen's delegate method, which records the media
  // type.
  picker->deliver({ui::kMediaTypeMovie, nullptr, nullptr, "file:///v.mp4"});
  EXPECT_EQ(screen->picked, (std::vector<std::string>{ui::kMediaTypeMovie}));
}

}  // namespace
}  // namespace ql
