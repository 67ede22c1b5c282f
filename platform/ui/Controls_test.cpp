/*
 * Tests controls, hit testing, pickers, alerts, sheets, HUDs, animations, autoresizing and the
 * search bar through the driver helpers and the fixture's clock. Each test gets a fresh key
 * window, and every window is reset afterwards, so windows from one test never take touches in the
 * next. Time moves only through advance, so timed hides and animation completions are checked at
 * exact points just before and after their deadlines.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

using Lines = std::vector<std::string>;
using std::chrono::hours;

class ControlsTest : public test::Fixture {
 protected:
  void SetUp() override {
    test::Fixture::SetUp();
    // Taps are routed only to a visible key window, so each test starts with one.
    window = Window::make();
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // Removes every window, including extra alert-level ones made by a test.
    Window::resetAll();
    test::Fixture::TearDown();
  }
  std::shared_ptr<Window> window;
};

// A target held by shared_ptr, so the button can tell when it is gone.
struct Owner {
  Lines calls;
};

TEST_F(ControlsTest, ButtonEventsIncludingDragExitAndEnter) {
  auto owner = std::make_shared<Owner>();
  auto button = Button::make(Rect{10, 10, 100, 40});
  window->addSubview(button);
  const std::vector<std::pair<unsigned, const char*>> events = {
      {ControlEvent::TouchDown, "down"},
      {ControlEvent::TouchDragExit, "exit"},
      {ControlEvent::TouchDragEnter, "enter"},
      {ControlEvent::TouchUpInside, "upInside"},
      {ControlEvent::TouchUpOutside, "upOutside"}};
  // Each callback logs its event name plus * when the button is highlighted at dispatch time.
  for (auto [e, name] : events)
    button->addTarget<Owner>(owner, e, [name = std::string(name)](Owner& o, Control& c) {
      o.calls.push_back(name + (c.isHighlighted() ? "*" : ""));
    });
  Lines highlights;
  // Logs highlight changes only; repeated values never reach it.
  button->onHighlight = [&](bool h) { highlights.push_back(h ? "on" : "off"); };
  // Hold to talk: press, slide out, back in, out again, release outside.
  ASSERT_TRUE(driver::press(button));
  driver::dragExit(button);
  driver::dragEnter(button);
  driver::dragExit(button);
  driver::release(button, false);
  // Exits lose the star because the highlight clears before actions run; the release adds no
  // highlight entry because it is already off.
  EXPECT_EQ(owner->calls, (Lines{"down*", "exit", "enter*", "exit", "upOutside"}));
  EXPECT_EQ(highlights, (Lines{"on", "off", "on", "off"}));
  owner->calls.clear();
  EXPECT_TRUE(driver::tap(button));
  EXPECT_EQ(owner->calls, (Lines{"down*", "upInside"}));
  // A gone target is not called.
  owner.reset();
  EXPECT_TRUE(driver::tap(button));
}

TEST_F(ControlsTest, TapsReachOnlyVisibleInteractiveViewsOnTop) {
  int taps = 0;
  auto button = Button::make(Rect{0, 0, 100, 100});
  button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
  window->addSubview(button);
  auto cover = View::make(Rect{0, 0, 100, 100});
  window->addSubview(cover);
  struct Case {
    const char* name;
    std::function<void()> set;
    bool reaches;
  };
  // The cases build on each other in order, so each one relies on the settings the previous ones
  // left.
  const std::vector<Case> cases = {
      {"covered", [] {}, false},
      {"cover hidden", [&] { cover->setHidden(true); }, true},
      {"cover nearly transparent",
       [&] {
         cover->setHidden(false);
         // An alpha of 0.005 lets the touch through as if the cover were hidden.
         cover->setAlpha(0.005);
       },
       true},
      {"cover takes no touches",
       [&] {
         cover->setAlpha(1);
         cover->setUserInteractionEnabled(false);
       },
       true},
      {"button hidden", [&] { button->setHidden(true); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    int before = taps;
    driver::tap(button);
    EXPECT_EQ(taps - before, c.reaches ? 1 : 0);
  }
  // A window of a higher level in front takes the touch.
  button->setHidden(false);
  // An alert-level window in front takes the touch even though the button is visible.
  auto alertWindow = Window::make();
  alertWindow->setWindowLevel(WindowLevel::Alert);
  alertWindow->makeKeyAndVisible();
  EXPECT_FALSE(driver::tap(button));
}

struct Wheel : PickerViewDataSource, PickerViewDelegate {
  // Three rows per component, so turning to row 7 is refused.
  int numberOfRows(PickerView&, int) override { return 3; }
  std::string titleForRow(PickerView&, int row, int) override {
    return "第" + std::to_string(row) + "项";
  }
  void didSelectRow(PickerView&, int row, int) override { selected.push_back(row); }
  std::vector<int> selected;
};

TEST_F(ControlsTest, PickersTellOnlyUserTurns) {
  auto wheel = std::make_shared<Wheel>();
  auto picker = std::make_shared<PickerView>(Rect{0, 400, 375, 216});
  picker->setDataSource(wheel);
  picker->setPickerDelegate(wheel);
  // A programmatic selection does not call the delegate; only user turns do.
  picker->selectRow(2, 0, true);
  EXPECT_EQ(picker->selectedRow(0), 2);
  EXPECT_TRUE(wheel->selected.empty());
  EXPECT_TRUE(driver::turnPicker(picker, 1));
  EXPECT_FALSE(driver::turnPicker(picker, 7));
  EXPECT_EQ(wheel->selected, (std::vector<int>{1}));

  // Multi-select: ticked entries in entry order on confirm; nothing on cancel.
  std::vector<size_t> confirmed;
  bool cancelled = false;
  auto m = std::make_shared<MultiSelectPicker>(std::vector<std::string>{"语文", "数学", "英语"});
  m->onConfirm = [&](std::vector<size_t> ix) { confirmed = ix; };
  m->onCancel = [&] { cancelled = true; };
  // Tapping entry 1 twice unticks it. The confirm reports entry order {0, 2}, not tap order {2,
  // 0}.
  m->tapEntry(2);
  m->tapEntry(0);
  m->tapEntry(1);
  m->tapEntry(1);
  m->confirm();
  EXPECT_EQ(confirmed, (std::vector<size_t>{0, 2}));
  m->cancel();
  EXPECT_TRUE(cancelled);

  // Dates clamp to the minimum and maximum; a turn sends value-changed.
  auto date = std::make_shared<DatePicker>();
  auto now = loop().now();
  int changes = 0;
  date->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
  date->setMinimumDate(now);
  date->setMaximumDate(now + hours(48));
  // setDate clamps silently to the minimum; only the user turn clamps to the maximum and counts as
  // one change.
  date->setDate(now - hours(5));
  EXPECT_EQ(date->date(), now);
  date->userTurn(now + hours(100));
  EXPECT_EQ(date->date(), now + hours(48));
  EXPECT_EQ(changes, 1);
}

struct AlertLog : AlertViewDelegate, ActionSheetDelegate {
  void alertViewClickedButton(AlertView& a, int i) override {
    lines.push_back("click" + std::to_string(a.tag) + ":" + std::to_string(i));
  }
  void alertViewDidDismiss(AlertView&, int i) override {
    lines.push_back("dismiss:" + std::to_string(i));
  }
  // Colours the first sheet button red before it shows, which appears in the description as
  // (#FF0000).
  void willPresentActionSheet(ActionSheet& s) override { s.buttonTitleColors[0] = Color::red(); }
  void actionSheetClickedButton(ActionSheet&, int i) override {
    lines.push_back("sheet:" + std::to_string(i));
  }
  Lines lines;
};

TEST_F(ControlsTest, AlertsAndSheetsPressedByIndex) {
  auto d = std::make_shared<AlertLog>();
  auto alert = AlertView::make("提示", "确定退出?", d, "取消", {"确定"});
  alert->tag = 7;
  alert->show();
  // The cancel button comes first, then the other buttons.
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
  EXPECT_NE(describe(window).find("Alert \"提示\" \"确定退出?\" [取消|确定]"), std::string::npos);
  EXPECT_TRUE(driver::pressAlert(1));
  // The click is reported before the dismiss, both with the pressed index.
  EXPECT_EQ(d->lines, (Lines{"click7:1", "dismiss:1"}));
  EXPECT_FALSE(driver::topAlert());

  auto sheet = ActionSheet::make("", d, "取消", "删除", {"拍照", "相册"});
  // The destructive button is first and cancel is last, after the two other buttons.
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);
  sheet->showInView(window);
  EXPECT_EQ(sheet->describe(),
            "ActionSheet \"\" [删除(destructive)(#FF0000)|拍照|相册|取消(cancel)]");
  EXPECT_TRUE(driver::pressSheet(3));
  EXPECT_EQ(d->lines.back(), "sheet:3");
  // The sheet is gone after the press, so another press finds nothing.
  EXPECT_FALSE(driver::pressSheet(0));
}

TEST_F(ControlsTest, HudsAreRecordedHideOnTheClockAndMayLetTouchesThrough) {
  int taps = 0;
  auto button = Button::make(Rect{100, 300, 100, 40});
  button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
  window->addSubview(button);
  // A toast: text only, lets touches through, gone after 1.5 s.
  auto toast = Hud::showAddedTo(window, true);
  toast->mode = HudMode::Text;
  toast->detailsLabelText = "密码错误";
  toast->yOffset = 150;
  // The toast takes no touches, so the button below still gets the tap.
  toast->setUserInteractionEnabled(false);
  toast->hide(true, 1.5);
  EXPECT_TRUE(driver::tap(button));
  EXPECT_NE(describe(window).find("Hud (0,0,375,667) mode=text detail=\"密码错误\" yOffset=150"),
            std::string::npos);
  // Checks at 1.4 s and 1.6 s bracket the 1.5 s hide.
  advance(1.4);
  EXPECT_EQ(driver::topHud(), toast);
  advance(0.2);
  EXPECT_FALSE(driver::topHud());
  auto records = Hud::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].detail, "密码错误");
  // The record stores exactly the requested 1.5 s between show and hide.
  EXPECT_EQ(*records[0].hiddenAt - records[0].shownAt, std::chrono::milliseconds(1500));
  // A loading overlay takes touches.
  auto loading = Hud::showAddedTo(window, true);
  loading->labelText = "加载中...";
  EXPECT_FALSE(driver::tap(button));
  EXPECT_EQ(taps, 1);
  // An interactive HUD blocked the tap; hideAllFor reports how many HUDs it hid.
  EXPECT_EQ(Hud::hideAllFor(window, false), 1);
  EXPECT_TRUE(driver::tap(button));
  // Records dropped while a hud shows: the hud keeps working and records nothing stale.
  auto late = Hud::showAddedTo(window, false);
  // Clearing records while a HUD shows: its later label change and hide add nothing, and the next
  // HUD records normally.
  Hud::resetRecords();
  late->labelText = "上传中...";
  late->hide(false);
  EXPECT_TRUE(Hud::records().empty());
  auto next = Hud::showAddedTo(window, false);
  next->labelText = "加载中...";
  ASSERT_EQ(Hud::records().size(), 1u);
  EXPECT_EQ(Hud::records()[0].label, "加载中...");
}

TEST_F(ControlsTest, AnimationsRunOnTheClock) {
  auto& animator = Animator::shared();
  auto v = View::make(Rect{0, 0, 100, 100});
  window->addSubview(v);
  Lines done;
  View::animate(
      0.3,
      [&] {
        v->setFrame(v->frame().offset(0, 50));
        v->setAlpha(0.5);
      },
      [&](bool f) { done.push_back(f ? "first" : "first-cut"); });
  // Targets apply at once, and the completion waits for the clock.
  EXPECT_EQ(v->frame().y(), 50);  // targets at once
  View::animate(
      0.3, [&] { v->setFrame(v->frame().offset(0, 50)); },
      [&](bool f) { done.push_back(f ? "second" : "second-cut"); });
  EXPECT_EQ(v->frame().y(), 100);         // relative moves add up
  // A second animation on the frame cuts the first at once with finished false.
  EXPECT_EQ(done, (Lines{"first-cut"}));  // replaced on the same property
  // 0.29 s is just short of 0.3 s, and 0.31 s just past it.
  advance(0.29);
  EXPECT_EQ(done.size(), 1u);
  advance(0.02);
  EXPECT_EQ(done, (Lines{"first-cut", "second"}));
  const auto* block = animator.last("block");
  ASSERT_TRUE(block);
  // The last block records only the property it set, the final frame.
  EXPECT_EQ(block->targets,
            (std::vector<std::pair<std::string, std::string>>{{"frame", "(0,100,100,100)"}}));

  // Springs: recorded parameters; a second under the key replaces the first; target at settle.
  v->setTransform(AffineTransform::scale(0.8, 0.8));
  SpringAnimation pop;
  pop.toValue = {1, 1};
  pop.velocity = {3, 3};
  pop.bounciness = 20;
  pop.completion = [&](bool f) { done.push_back(f ? "pop" : "pop-cut"); };
  animator.addSpring(*v, pop, "pop");
  pop.completion = [&](bool f) { done.push_back(f ? "pop2" : "pop2-cut"); };
  animator.addSpring(*v, pop, "pop");
  // A second spring under the same key cuts the first at once.
  EXPECT_EQ(done.back(), "pop-cut");
  EXPECT_EQ(animator.last("spring")->params.at("bounciness"), 20);
  EXPECT_EQ(animator.last("spring")->params.at("stiffness"), kSpringDefaultStiffness);
  // The transform keeps its old value until the spring settles.
  EXPECT_DOUBLE_EQ(v->transform().a, 0.8);
  advance(kSpringSettleSeconds);
  EXPECT_EQ(done.back(), "pop2");
  EXPECT_DOUBLE_EQ(v->transform().a, 1);

  // Transitions complete after their duration; zero duration at once.
  animator.genie(*v, true, {10, 600, 20, 20}, GenieEdge::Top, 0.5,
                 [&] { done.push_back("genie"); });
  animator.crossDissolve(
      *v, 0.25, [&] { v->setHidden(true); }, [&](bool) { done.push_back("dissolve"); });
  // crossDissolve applies its change at once and completes after 0.25 s.
  EXPECT_TRUE(v->isHidden());
  View::animate(
      0, [&] { v->setAlpha(1); }, [&](bool f) { done.push_back(f ? "zero" : "?"); });
  EXPECT_EQ(done.back(), "zero");
  advance(0.25);
  EXPECT_EQ(done.back(), "dissolve");
  advance(0.25);
  EXPECT_EQ(done.back(), "genie");
  // After 0.5 s the genie ends too, leaving nothing running.
  EXPECT_EQ(animator.runningCount(), 0u);
}

TEST_F(ControlsTest, KitDetailsFollowThePlatform) {
  // A progress line that stretches with its superview keeps its top and height.
  auto host = View::make(Rect{0, 0, 320, 480});
  window->addSubview(host);
  auto bar = std::make_shared<ProgressBar>(Rect{0, 64, 320, 2}, true);
  bar->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin;
  auto fixed = View::make(Rect{10, 10, 50, 50});
  auto centred = View::make(Rect{110, 0, 100, 10});  // both margins 110: they share the change
  centred->autoresizingMask = AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin;
  for (const auto& v : {View::Ptr(bar), fixed, centred}) host->addSubview(v);
  // The host grows by 94 in width. The bar stretches to 414, the view without a mask stays put,
  // and the centred view's two flexible margins split the change: 110 + 47 = 157.
  host->setFrame({0, 0, 414, 736});
  EXPECT_EQ(bar->frame(), (Rect{0, 64, 414, 2}));
  EXPECT_EQ(fixed->frame(), (Rect{10, 10, 50, 50}));
  EXPECT_EQ(centred->frame(), (Rect{157, 0, 100, 10}));

  // The search bar's cancel button: shown on demand, a tap is the user's cancel.
  struct Cancels : SearchBarDelegate {
    int count = 0;
    void searchBarCancelButtonClicked(SearchBar&) override { ++count; }
  };
  auto cancels = std::make_shared<Cancels>();
  auto search = std::make_shared<SearchBar>(Rect{0, 100, 320, 44});
  search->setDelegate(cancels);
  window->addSubview(search);
  EXPECT_TRUE(search->autocorrection);
  // A hidden cancel button takes no tap.
  EXPECT_FALSE(driver::tap(search->cancelButton()));
  search->setShowsCancelButton(true);
  // Shown, it takes the right 60 points of the 320-wide bar.
  EXPECT_EQ(search->cancelButton()->frame(), (Rect{260, 0, 60, 44}));
  EXPECT_EQ(search->cancelButton()->title(ControlState::Normal), "取消");
  EXPECT_TRUE(driver::tap(search->cancelButton()));
  EXPECT_EQ(cancels->count, 1);

  // A dimmed HUD draws a dimming view under the rest; an undimmed one none.
  auto dimmed = Hud::forView(window);
  dimmed->dimBackground = true;
  window->addSubview(dimmed);
  dimmed->show(false);
  ASSERT_TRUE(dimmed->dimmingView());
  // The dimming view is the first subview, so it is drawn under the rest, covers the window and is
  // black at kDimAlpha.
  EXPECT_EQ(dimmed->subviews().front(), dimmed->dimmingView());
  EXPECT_EQ(dimmed->dimmingView()->frame(), window->bounds());
  EXPECT_EQ(dimmed->dimmingView()->backgroundColor(), Color::rgba(0, 0, 0, Hud::kDimAlpha));
  EXPECT_FALSE(Hud::showAddedTo(window, false)->dimmingView());
}

}  // namespace
}  // namespace ql::ui
