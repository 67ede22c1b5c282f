/*
 * Runs container operations on screens that log their life-cycle calls and compares the order of
 * those calls with what the platform is expected to produce. Each case builds a tree, shows it in
 * a window, runs one operation, and checks the calls made at once and those made when the clock
 * passes the transition. Other tests cover refused pushes and presents, the back tap, loading off
 * screen, the progress timer, and the describe text of the visible tree.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/Describe.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideDeckController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "testing/Fixture.h"

namespace ql::ui {
namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// A screen that writes its life-cycle calls to a shared log.
class Probe : public ViewController {
 public:
  Probe(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {
    setTitle(name_);
  }
  // Destruction is logged as ".gone", so releases show up in the order of calls.
  ~Probe() override { log_->push_back(name_ + ".gone"); }
  void viewDidLoad() override { log_->push_back(name_ + ".load"); }
  void viewWillAppear(bool a) override { log_->push_back(name_ + ".willAppear" + (a ? "~" : "")); }
  void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
  // The stack size in brackets shows whether the stack had already changed when the will-call
  // came.
  void viewWillDisappear(bool a) override {
    std::string stack;
    if (auto nav = navigationController())
      stack = "[" + std::to_string(nav->viewControllers().size()) + "]";
    log_->push_back(name_ + ".willDisappear" + (a ? "~" : "") + stack);
  }
  void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }
  std::string screenName() const override { return name_; }

 private:
  std::string name_;
  Log log_;
};

class ScreensTest : public test::Fixture {
 public:
  void TearDown() override {
    Window::resetAll();
    test::Fixture::TearDown();
  }
  Log log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<Probe> probe(const std::string& n) { return std::make_shared<Probe>(n, log); }
  std::shared_ptr<Window> show(const ViewController::Ptr& root) {
    auto w = Window::make();
    w->setRootViewController(root);
    w->makeKeyAndVisible();
    return w;
  }
};

using Lines = std::vector<std::string>;

struct LifeCase {
  const char* name;
  // Builds what is on screen and returns the operation to run.
  std::function<std::function<void()>(ScreensTest&, std::map<std::string, ViewController::Ptr>&)>
      setup;
  // Calls made during the operation itself.
  Lines atOnce;    // calls before the clock moves
  Lines atTheEnd;  // calls once the clock passes the transition
};

TEST_F(ScreensTest, ContainerOperationsDriveTheLifeCycleInThePlatformOrder) {
  auto navOf = [](std::map<std::string, ViewController::Ptr>& s) {
    return std::static_pointer_cast<NavigationController>(s["nav"]);
  };
  const std::vector<LifeCase> cases = {
      {"push animated",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = NavigationController::withRoot(t.probe("A"));
         s["B"] = t.probe("B");
         // The operation reads the map by reference; the map lives for the loop iteration that
         // runs it.
         return [&s, navOf] { navOf(s)->push(s["B"], true); };
       },
       {"B.load", "A.willDisappear~[2]", "B.willAppear~"},
       {"A.didDisappear", "B.didAppear"}},
      {"push without animation",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = NavigationController::withRoot(t.probe("A"));
         s["B"] = t.probe("B");
         return [&s, navOf] { navOf(s)->push(s["B"], false); };
       },
       {"B.load", "A.willDisappear[2]", "B.willAppear", "A.didDisappear", "B.didAppear"},
       {}},
      {"pop releases the popped screen at the end",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = NavigationController::withRoot(t.probe("A"));
         // Pushed before the window shows, so nothing loads; A loads only when the pop makes it
         // the top.
         navOf(s)->push(t.probe("B"), false);
         return [&s, navOf] { navOf(s)->pop(true); };
       },
       {"A.load", "B.willDisappear~[1]", "A.willAppear~"},
       {"B.didDisappear", "A.didAppear", "B.gone"}},
      {"pop to root notifies only the top screens",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = NavigationController::withRoot(t.probe("A"));
         navOf(s)->push(t.probe("B"), false);
         navOf(s)->push(t.probe("C"), false);
         // Only C and A get appearance calls; B is released without any.
         return [&s, navOf] { navOf(s)->popToRoot(false); };
       },
       {"A.load", "C.willDisappear[1]", "A.willAppear", "C.didDisappear", "A.didAppear", "B.gone",
        "C.gone"},
       {}},
      {"set stack loads only the new top",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = NavigationController::withRoot(t.probe("A"));
         s["C"] = t.probe("C");
         s["D"] = t.probe("D");
         return [&s, navOf] { navOf(s)->setViewControllers({s["C"], s["D"]}, true); };
       },
       {"D.load", "A.willDisappear~[2]", "D.willAppear~"},
       {"A.didDisappear", "D.didAppear", "A.gone"}},
      {"present and completion after the did-calls",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = NavigationController::withRoot(t.probe("A"));
         s["M"] = t.probe("M");
         auto log = t.log;
         return [&s, log] {
           s["A"] = s["nav"];
           s["nav"]->present(s["M"], true, [log] { log->push_back("done"); });
         };
       },
       {"M.load", "A.willDisappear~[1]", "M.willAppear~"},
       {"A.didDisappear", "M.didAppear", "done"}},
      {"dismiss from the presented side",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = NavigationController::withRoot(t.probe("A"));
         s["M"] = t.probe("M");
         auto log = t.log;
         return [&s, log] {
           s["nav"]->present(s["M"], false);
           // Clearing here keeps the present's calls out of the checked log.
           log->clear();
           s["M"]->dismiss(true, [log] { log->push_back("done"); });
         };
       },
       {"M.willDisappear~", "A.willAppear~"},
       {"M.didDisappear", "A.didAppear", "done"}},
      {"tab switch by the user",
       [&](ScreensTest& t, auto& s) {
         auto tabs = std::make_shared<TabBarController>();
         tabs->setViewControllers({t.probe("A"), t.probe("B")});
         s["nav"] = tabs;
         return [&s] { std::static_pointer_cast<TabBarController>(s["nav"])->tapTab(1); };
       },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"},
       {}},
      {"side panel opens animated",
       [&](ScreensTest& t, auto& s) {
         auto deck = std::make_shared<SideDeckController>();
         deck->setCenter(t.probe("A"));
         deck->setLeft(t.probe("L"));
         s["nav"] = deck;
         return [&s] { std::static_pointer_cast<SideDeckController>(s["nav"])->open(true); };
       },
       {"L.load", "L.willAppear~"},
       {"L.didAppear"}},
      {"window root replaced",
       [&](ScreensTest& t, auto& s) {
         s["nav"] = t.probe("A");
         s["B"] = t.probe("B");
         return [&s] { s["nav"]->view()->window()->setRootViewController(s["B"]); };
       },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, ViewController::Ptr> screens;
    auto op = c.setup(*this, screens);
    auto window = show(screens["nav"]);
    log->clear();
    op();
    // Dropping the test's references lets released screens be destroyed, so their ".gone" appears
    // when the controller lets go.
    screens.erase("B");
    screens.erase("C");
    screens.erase("D");
    screens.erase("A");
    EXPECT_EQ(*log, c.atOnce);
    log->clear();
    // 0.34 s and then 0.02 s: the transition must end between those times.
    advance(0.34);
    EXPECT_EQ(*log, Lines{}) << "nothing ends before the transition does";
    advance(0.02);
    EXPECT_EQ(*log, c.atTheEnd);
    log->clear();
    // Clears the windows between cases so each starts fresh.
    Window::resetAll();
  }
}

TEST_F(ScreensTest, NavigationRefusesAndFinishesRunningTransitions) {
  auto a = probe("A"), b = probe("B"), c = probe("C");
  auto nav = NavigationController::withRoot(a);
  auto window = show(nav);
  auto other = NavigationController::withRoot(probe("X"));
  // a already belongs to nav, so this push is refused and only logs.
  other->push(a, false);  // already on a stack
  EXPECT_EQ(other->viewControllers().size(), 1u);
  log->clear();
  nav->push(b, true);
  // The second push first finishes the running one.
  nav->push(c, true);  // the running push finishes first
  EXPECT_EQ(*log, (Lines{"B.load", "A.willDisappear~[2]", "B.willAppear~", "A.didDisappear",
                         "B.didAppear", "C.load", "B.willDisappear~[3]", "C.willAppear~"}));
  advance(0.35);
  EXPECT_EQ(nav->topViewController(), c);
  // A second present from a busy presenter is refused.
  auto m1 = probe("M1"), m2 = probe("M2");
  c->present(m1, false);
  // m1 is already presented from this chain, so m2 is refused and never loads.
  c->present(m2, false);
  EXPECT_EQ(nav->presentedViewController(), m1);
  EXPECT_EQ(m2->presentingViewController(), nullptr);
  EXPECT_FALSE(m2->isViewLoaded());
  // The back item pops, animated.
  m1->dismiss(false);
  // tapBack taps the bar's back item, whose action is an animated pop.
  EXPECT_TRUE(nav->tapBack());
  advance(0.35);
  EXPECT_EQ(nav->topViewController(), b);
  c->navigationItem().hidesBackButton = true;
}

TEST_F(ScreensTest, AScreenNeverShownLoadsNothing) {
  auto a = probe("A");
  auto nav = NavigationController::withRoot(a);
  nav->push(probe("B"), true);
  // Never shown, so even a push logs no calls.
  EXPECT_TRUE(log->empty());
  EXPECT_FALSE(a->isViewLoaded());
}

TEST_F(ScreensTest, ASecondProgressLineRunsItsOwnFourSeconds) {
  auto nav = NavigationController::withRoot(std::make_shared<ViewController>());
  nav->showProgress();
  advance(3);
  // The second call at 3 s ends its line at 7 s, so at 5 s the line still runs and at 7.5 s it has
  // stopped.
  nav->showProgress();
  advance(2);  // the first call's end has passed
  EXPECT_TRUE(nav->progress.running);
  advance(2.5);
  EXPECT_FALSE(nav->progress.running);
  // Finished early, a later line is not cut short by the earlier timer.
  nav->showProgress();
  nav->finishProgress();
  advance(3);
  // Shown at 10.5 s it ends at 14.5 s; at 12 s it still runs, after the finished line's timer
  // would have fired at 11.5 s.
  nav->showProgress();
  advance(1.5);
  EXPECT_TRUE(nav->progress.running);
}

TEST_F(ScreensTest, DescribeShowsTheVisibleTree) {
  auto screen = std::make_shared<ViewController>();
  screen->setTitle("登录");
  auto nav = NavigationController::withRoot(screen);
  auto window = show(nav);
  auto right = BarButtonItem::withTitle("注册");
  screen->navigationItem().setRightBarButtonItem(right);
  auto name = std::make_shared<Label>(Rect{20, 80, 200, 20});
  name->text = "用户名";
  name->font = Font::system(15);
  name->textColor = Color::hex("#333333");
  screen->view()->addSubview(name);
  auto secret = View::make(Rect{0, 0, 10, 10});
  secret->setHidden(true);
  secret->addSubview(std::make_shared<Label>());
  screen->view()->addSubview(secret);
  auto faded = View::make(Rect{0, 0, 10, 10});
  faded->setAlpha(0);
  screen->view()->addSubview(faded);
  // describe renders the window's visible tree as text.
  std::string text = describe(window);
  EXPECT_NE(text.find("NavigationBar (0,20,375,44) title=\"登录\" right=[\"注册\"]"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Label (20,80,200,20) text=\"用户名\" font=15 color=#333333"),
            std::string::npos)
      << text;
  // The hidden view and the fully transparent one share this frame, so neither may appear.
  EXPECT_EQ(text.find("(0,0,10,10)"), std::string::npos) << "hidden and transparent views left out";
  EXPECT_EQ(text, describe(window)) << "stable";
}

}  // namespace
}  // namespace ql::ui
