/*
 * Drives Toast, LoadingView, the toast hook and PopUtils against a fresh key window for each test,
 * with the fixture's advance moving HUD timers and springs. The tests cover the duration and
 * position codes, the per-call choice of key window, blank text, replacement, recovering the
 * overlay after a toast, touch pass-through and pop replacement.
 */
#include "foundation/Toast.h"

#include <gtest/gtest.h>

#include "foundation/NetworkState.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/ToastHook.h"
#include "platform/ui/Control.h"
#include "platform/ui/Describe.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class ToastTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    ui::Window::resetAll();
    window = ui::Window::make();
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // The overlay is static, so it is dismissed here to keep it from carrying into the next test.
    LoadingView::dismiss();
    test::Fixture::TearDown();
  }
  // Filters to HUDs still showing, because allFor can also list hidden ones.
  std::vector<ui::Hud::Ptr> showing(const ui::View::Ptr& v) {
    std::vector<ui::Hud::Ptr> out;
    for (auto& h : ui::Hud::allFor(v))
      if (h->isShowing()) out.push_back(h);
    return out;
  }
  std::shared_ptr<ui::Window> window;
};

TEST_F(ToastTest, DurationAndPositionCodes) {
  struct Case {
    int duration, position;
    double seconds, offset;
  };
  // Codes other than 0 fall back to short and bottom. {3, 7} gives 1.5 s and 150; {10, 0} gives
  // 1.5 s and -50.
  for (Case c : {Case{0, 0, 3.0, -50}, Case{1, 1, 1.5, 150}, Case{3, 7, 1.5, 150},
                 Case{10, 0, 1.5, -50}, Case{0, 1, 3.0, 150}}) {
    // The trace number packs both codes; case {3, 7} prints as 307.
    SCOPED_TRACE(c.duration * 100 + c.position);
    Toast::makeText(window, "保存成功", static_cast<ToastDuration>(c.duration),
                    static_cast<ToastPosition>(c.position));
    auto hud = ui::driver::topHud(window);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode, ui::HudMode::Text);
    EXPECT_EQ(hud->detailsLabelText, "保存成功");
    EXPECT_EQ(hud->labelText, "");
    EXPECT_EQ(hud->yOffset, c.offset);
    // Checks bracket the deadline: a 3.0 s toast still shows at 2.99 s and is gone at 3.01 s.
    advance(c.seconds - 0.01);
    EXPECT_TRUE(hud->isShowing());
    advance(0.02);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(hud->superview(), nullptr);  // removed itself
  }
}

// Each default call looks up the key window again. "a" stays on the first window, while "c"
// replaces "b" on the second.
TEST_F(ToastTest, DefaultsUseTheKeyWindowAtTheTimeOfTheCall) {
  Toast::makeText("a");
  EXPECT_EQ(ui::driver::topHud(window)->yOffset, 150);
  auto other = ui::Window::make();
  other->makeKeyAndVisible();
  Toast::makeText("b", ToastDurationLong);
  Toast::makeText("c", ToastPositionMiddle);
  auto hud = ui::driver::topHud(other);
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->detailsLabelText, "c");
  EXPECT_EQ(hud->yOffset, -50);
  EXPECT_EQ(showing(window).size(), 1u);  // "a" still on the first window
}

// Whitespace-only text, including non-ASCII spaces, counts as blank. Since makeText returns before
// hiding anything, the overlay survives.
TEST_F(ToastTest, BlankTextDoesNothingAndLeavesTheOverlayAlone) {
  LoadingView::show();
  for (std::optional<std::string> blank :
       {std::optional<std::string>{}, std::optional<std::string>{""},
        std::optional<std::string>{"  \n\u3000\u2006"}}) {
    Toast::makeText(blank);
    Toast::makeText(window, blank, ToastDurationLong, ToastPositionMiddle);
  }
  auto huds = showing(window);
  ASSERT_EQ(huds.size(), 1u);
  EXPECT_EQ(huds[0], LoadingView::current());
  EXPECT_EQ(huds[0]->labelText, "加载中...");
}

// The replacing toast gets its own full 3.0 s from its own start. It still shows 2.5 s later and
// is gone after 3.1 s.
TEST_F(ToastTest, SecondToastReplacesTheFirstAtOnce) {
  Toast::makeText(window, "first", ToastDurationLong);
  auto first = ui::driver::topHud(window);
  advance(1.0);
  Toast::makeText(window, "second", ToastDurationLong);
  EXPECT_FALSE(first->isShowing());
  auto huds = showing(window);
  ASSERT_EQ(huds.size(), 1u);
  EXPECT_EQ(huds[0]->detailsLabelText, "second");
  advance(2.5);
  EXPECT_TRUE(huds[0]->isShowing());  // its full time, not the first's
  advance(0.6);
  EXPECT_FALSE(huds[0]->isShowing());
}

// The toast hides the overlay while LoadingView still holds it. The next show reattaches the same
// HUD to the same window with the new text. The toast's text stays in the tree because that HUD is
// still there.
TEST_F(ToastTest, ToastHidesOverlayAndLaterShowBringsItBack) {
  LoadingView::show("提交中");
  auto overlay = LoadingView::current();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->labelFont, ui::Font::boldSystem(15));
  EXPECT_EQ(overlay->labelColor.toString(), "#E2E2E2");
  EXPECT_FALSE(overlay->dimBackground);
  // LoadingView never sets a mode, so the HUD keeps its own default.
  EXPECT_EQ(overlay->mode, ui::HudMode::Indeterminate);

  Toast::makeText("网络错误");
  EXPECT_FALSE(overlay->isShowing());
  EXPECT_EQ(LoadingView::current(), overlay);  // still held

  LoadingView::show("重新提交");
  EXPECT_EQ(LoadingView::current(), overlay);
  EXPECT_TRUE(overlay->isShowing());
  EXPECT_EQ(overlay->superview(), window);
  EXPECT_EQ(overlay->labelText, "重新提交");
  std::string tree = ui::describe(window);
  EXPECT_NE(tree.find("重新提交"), std::string::npos) << tree;
  EXPECT_NE(tree.find("网络错误"), std::string::npos) << tree;
}

// Repeated shows reuse one HUD, and no timer ever hides it. A second dismiss is harmless, and a
// show after dismiss builds a new HUD.
TEST_F(ToastTest, OneOverlayAcrossShowsAndDismissTwice) {
  LoadingView::show();
  auto first = LoadingView::current();
  LoadingView::show("再等等");
  EXPECT_EQ(LoadingView::current(), first);
  EXPECT_EQ(ui::Hud::allFor(window).size(), 1u);
  EXPECT_EQ(first->labelText, "再等等");
  advance(600);  // no timer hides it
  EXPECT_TRUE(first->isShowing());
  LoadingView::dismiss();
  EXPECT_EQ(LoadingView::current(), nullptr);
  EXPECT_FALSE(first->isShowing());
  EXPECT_TRUE(ui::Hud::allFor(window).empty());
  LoadingView::dismiss();
  EXPECT_EQ(LoadingView::current(), nullptr);
  LoadingView::show();
  EXPECT_NE(LoadingView::current(), first);
}

// A toast takes no touches, so the tap reaches the button; the overlay blocks it, and tap then
// reports false.
TEST_F(ToastTest, TouchesPassThroughToastButNotOverlay) {
  auto button = ui::Button::make({100, 300, 100, 40});
  int taps = 0;
  button->addAction(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++taps; });
  window->addSubview(button);
  Toast::makeText("提示");
  EXPECT_TRUE(ui::driver::tap(button));
  EXPECT_EQ(taps, 1);
  LoadingView::show();
  EXPECT_FALSE(ui::driver::tap(button));
  EXPECT_EQ(taps, 1);
  LoadingView::dismiss();
  EXPECT_TRUE(ui::driver::tap(button));
  EXPECT_EQ(taps, 2);
}

// With the real hook installed, the network warning becomes a long toast: still showing at 2.9 s,
// gone at 3.1 s.
TEST_F(ToastTest, NetworkWarningBecomesARealToast) {
  Toast::installHook();
  NetworkState::setNetworkEnabled(false);
  EXPECT_FALSE(TavuAppUtils::hasConnected(true));
  auto hud = ui::driver::topHud(window);
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->detailsLabelText, TavuAppUtils::kNoNetworkText);
  advance(2.9);
  EXPECT_TRUE(hud->isShowing());  // the long duration
  advance(0.2);
  EXPECT_FALSE(hud->isShowing());
}

// A Middle request with offset 50 gives yOffset -50; the default placement gives 150.
TEST_F(ToastTest, HookKeepsWhereLogicAskedTheToastToSit) {
  Toast::installHook();
  ToastHook::show("该功能无操作权限", ToastHook::kDurationShort,
                  {ToastHook::Position::Middle, 50});
  auto middle = ui::driver::topHud(window);
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->yOffset, -50);
  ToastHook::show("网络不可用，请检查网络设置", ToastHook::kDurationShort);
  auto bottom = ui::driver::topHud(window);
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->yOffset, 150);
}

// The view starts at scale 0.8. The second pop replaces the first at once, so the first callback
// arrives immediately as (20, false). After the spring settles, the second arrives as (10, true),
// with the view back at identity.
TEST_F(ToastTest, PopsSpringBackAndReplaceEachOther) {
  auto view = ui::View::make(ui::Rect{0, 0, 50, 50});
  window->addSubview(view);
  view->setTransform(ui::AffineTransform::scale(0.8, 0.8));
  std::vector<std::pair<double, bool>> calls;
  PopUtils::sharePopUtils().addPopAnimation1(view, [&](const ui::SpringAnimation& a, bool f) {
    calls.push_back({a.bounciness, f});
  });
  auto* rec = ui::Animator::shared().last("spring");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->key, "pop");
  EXPECT_EQ(rec->params.at("bounciness"), 20);
  EXPECT_EQ(rec->params.at("velocity0"), 3);
  EXPECT_EQ(rec->params.at("velocity1"), 3);
  // A second pop before the first ends replaces it.
  PopUtils::sharePopUtils().addPopAnimation2(view, [&](const ui::SpringAnimation& a, bool f) {
    calls.push_back({a.bounciness, f});
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::pair<double, bool>{20, false}));
  EXPECT_EQ(ui::Animator::shared().last("spring")->params.at("velocity0"), 2);
  advance(ui::kSpringSettleSeconds + 0.01);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], (std::pair<double, bool>{10, true}));
  EXPECT_TRUE(view->transform().isIdentity());
}

}  // namespace
}  // namespace ql
