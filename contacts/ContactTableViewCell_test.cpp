/*
 * Drives the contacts layout and the contact row inside a test window, then checks their frames,
 * which buttons show and the values the buttons report. RecordingTarget stands in for the screen
 * behind ContactViewControllerLayout and logs each tab load and text change. RecordingScreen logs
 * invite taps. The fixture sets the device screen size and the logged-in user's role for each case
 * and resets both in TearDown. A row reads the logged-in user once, when it is made, so loginAs
 * must come before the row is created for the role to take effect.
 */
#include "contacts/ContactTableViewCell.h"

#include <gtest/gtest.h>

#include "contacts/ContactLayoutTarget.h"
#include "contacts/ContactViewControllerLayout.h"
#include "foundation/TabMenuView.h"
#include "platform/device/Device.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "store/LoginedUser.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class RecordingTarget : public ContactLayoutTarget {
 public:
  std::vector<std::string> tabs;
  std::vector<long> loads;
  std::vector<bool> tableExisted;
  int changes = 0;
  std::shared_ptr<ContactViewControllerLayout> layout;

  std::vector<std::string> tabNames() const override { return tabs; }
  // Logs each tab index the layout asks for, together with whether the layout already had its
  // table at that moment.
  void loadContactData(long index) override {
    loads.push_back(index);
    tableExisted.push_back(layout && layout->contactTableView != nullptr);
  }
  void textFieldDidChange(ui::TextField&) override { ++changes; }
  int numberOfRows(ui::TableView&, int) override { return 0; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override {
    return nullptr;
  }
};

class RecordingScreen : public ContactInviteTarget {
 public:
  void inviteButtonClick(const std::string& name, const UserItem& item) override {
    // Stores the pair (invite name, account id), so a tap can be compared against the name set on
    // the row and the contact's account.
    invites.emplace_back(name, item.accountId.value_or(""));
  }
  std::vector<std::pair<std::string, std::string>> invites;
};

class ContactViewTest : public test::Fixture {
 protected:
  // Writes to the shared device object, which the layout and rows read for their sizes; TearDown
  // puts it back to 375 x 667 so later tests are unaffected.
  static void setScreen(double w, double h) {
    auto& d = platform::Device::current();
    d.screenWidth = w;
    d.screenHeight = h;
  }
  // Installs a fresh logged-in user whose ownerType is the given role; rows made after this call
  // see that role.
  static void loginAs(const std::string& role) {
    auto user = std::make_shared<LoginedUser>();
    user->accountId = "me";
    user->ownerType = role;
    LoginedUser::setLoginedUser(user);
  }
  void TearDown() override {
    LoginedUser::forgetCurrent();
    setScreen(375, 667);
    Fixture::TearDown();
  }
};

TEST_F(ContactViewTest, LayoutFramesAndTheFirstTab) {
  // The same checks run at two screen sizes, so every frame is given in terms of W and H rather
  // than fixed numbers.
  for (auto [W, H] : {std::pair{320.0, 568.0}, std::pair{375.0, 667.0}}) {
    setScreen(W, H);
    auto target = std::make_shared<RecordingTarget>();
    target->tabs = {"一班", "二班", "班级群组"};
    target->layout = std::make_shared<ContactViewControllerLayout>();
    auto& l = *target->layout;
    auto container = l.loadView(nullptr, target);
    auto window = ui::Window::make();
    window->addSubview(container);
    window->makeKeyAndVisible();
    // The container is 64 points shorter than the screen; the table starts at 86, below the
    // 43-point search strip and the 43-point tab menu, so its height is H - 64 - 86 = H - 150.
    EXPECT_EQ(container->frame(), (ui::Rect{0, 0, W, H - 64}));
    EXPECT_EQ(l.topSearchTextView->frame(), (ui::Rect{8, 8, W - 16, 27}));
    EXPECT_EQ(l.topSearchTextView->placeholder, "搜索");
    EXPECT_TRUE(l.topSearchTextView->contentVerticallyCentered);
    EXPECT_EQ(l.topSearchTextView->background, "bg_icon_sousuo");
    ASSERT_TRUE(l.tabMenuView);
    EXPECT_EQ(l.tabMenuView->frame(), (ui::Rect{0, 43, W, 43}));
    EXPECT_EQ(l.contactTableView->frame(), (ui::Rect{0, 86, W, H - 150}));
    EXPECT_EQ(l.contactTableView->separatorStyle, ui::TableView::SeparatorStyle::None);
    EXPECT_EQ(l.tipLabel->frame(), (ui::Rect{(W - 50) / 2, (H - 50) / 2, 50, 25}));
    EXPECT_TRUE(l.tipLabel->isHidden());
    // Loading the view selects the first tab by itself.
    EXPECT_EQ(target->loads, (std::vector<long>{0}));

    // Swipes on the table wrap at both ends.
    ui::driver::swipe(l.contactTableView, ui::SwipeDirection::Right);
    ui::driver::swipe(l.contactTableView, ui::SwipeDirection::Left);
    ui::driver::swipe(l.contactTableView, ui::SwipeDirection::Left);
    // Starting at tab 0 of 3: a right swipe wraps back to 2, a left swipe from 2 wraps forward to
    // 0, and another left swipe goes to 1.
    EXPECT_EQ(target->loads, (std::vector<long>{0, 2, 0, 1}));
    ui::driver::type(l.topSearchTextView, "王");
    EXPECT_GE(target->changes, 1);
  }
  // With no tab names, loading the view creates no tab menu and asks for no tab.
  auto none = std::make_shared<RecordingTarget>();
  ContactViewControllerLayout empty;
  empty.loadView(nullptr, none);
  EXPECT_TRUE(none->loads.empty());
  EXPECT_FALSE(empty.tabMenuView);
}

TEST_F(ContactViewTest, RowCasesValuesAndReuse) {
  const double W = 375;
  setScreen(W, 667);
  UserItem parent;
  parent.userId = "u1";
  parent.accountId = "a1";
  parent.phone = "139";
  parent.name = "张伟";
  parent.ownerType = 3;
  UserItem teacher = parent;
  teacher.ownerType = 2;
  // Eleven characters, so the row has to shorten it to ten characters followed by "...".
  teacher.name = "一二三四五六七八九十一";  // wider than 21
  MsgGroupItem group;
  group.uuid = "g1";
  group.name = "三年级(1)班";
  group.type = 1;
  // Each Row holds the visibility of the five buttons plus the chat button's x; the chat x is
  // compared only when the chat button is shown.
  auto shown = [](const std::shared_ptr<ui::Button>& b) { return !b->isHidden(); };
  struct Row {
    bool box, chat, call, sms, invite;
    double chatX;
  };
  auto rowOf = [&](const ContactTableViewCell& c) {
    return Row{shown(c.checkBoxButton), shown(c.chatButton),   shown(c.callButton),
               shown(c.smsButton),      shown(c.inviteButton), c.chatButton->frame().x()};
  };
  auto expect = [&](const ContactTableViewCell& c, Row r, const char* name) {
    const Row got = rowOf(c);
    EXPECT_EQ(got.box, r.box) << name;
    EXPECT_EQ(got.chat, r.chat) << name;
    EXPECT_EQ(got.call, r.call) << name;
    EXPECT_EQ(got.sms, r.sms) << name;
    EXPECT_EQ(got.invite, r.invite) << name;
    if (r.chat) {
      EXPECT_EQ(got.chatX, r.chatX) << name;
    }
  };
  auto screen = std::make_shared<RecordingScreen>();
  // The logged-in user is role "2" when the first row is made; the parentView row is made after
  // switching to role "3".
  loginAs("2");
  auto window = ui::Window::make();
  window->makeKeyAndVisible();
  auto place = [&](const std::shared_ptr<ContactTableViewCell>& c, double y) {
    c->setFrame(ui::Rect{0, y, W, 55});
    window->addSubview(c);
  };
  auto cell = std::make_shared<ContactTableViewCell>();
  place(cell, 0);
  // A fresh row places chat at W - 138, the spot that leaves room for the call and SMS buttons
  // beside it.
  EXPECT_EQ(cell->chatButton->frame(), (ui::Rect{W - 138, 13, 29, 29}));
  EXPECT_EQ(cell->checkBoxButton->frame(), (ui::Rect{W - 42, 16, 22, 22}));
  EXPECT_EQ(cell->headImageView->frame(), (ui::Rect{12, 7, 40, 40}));

  cell->setGroupContent(group);
  // A group row shows chat alone and moves it to the narrow spot at W - 69; the chat value is the
  // group uuid.
  expect(*cell, {false, true, false, false, false, W - 69}, "group row");
  EXPECT_EQ(cell->chatButton->accessibilityValue, "g1");
  EXPECT_EQ(cell->nameLabel->frame().width(), W - 150);

  // Pick mode with "a1" already chosen: only the check box shows, with tag 1, and its value is the
  // account id because useAccountId is true.
  cell->setCellContent(parent, true, {"a1"}, true, 3, nullptr);
  expect(*cell, {true, false, false, false, false, 0}, "picking");
  EXPECT_EQ(cell->checkBoxButton->tag(), 1);
  EXPECT_EQ(cell->checkBoxButton->accessibilityValue, "a1");
  // Each toggle flips both the tag and the returned state, checked to unchecked and back.
  EXPECT_FALSE(cell->toggleCheckBox());
  EXPECT_EQ(cell->checkBoxButton->tag(), 0);
  EXPECT_TRUE(cell->toggleCheckBox());

  cell->setCellContent(teacher, false, {}, true, 1, nullptr);
  expect(*cell, {false, true, true, true, false, W - 138}, "browsing a teacher");
  EXPECT_EQ(cell->nameLabel->text, "一二三四五六七八九十...");
  // With the call and SMS buttons shown, the name gets 50 points less width than on the group row.
  EXPECT_EQ(cell->nameLabel->frame().width(), W - 200);
  std::vector<std::string> said;
  cell->chatButtonBlock = [&](const std::string& v) { said.push_back("chat " + v); };
  cell->telButtonBlock = [&](const std::string& v) { said.push_back("tel " + v); };
  cell->smsButtonBlock = [&](const std::string& v) { said.push_back("sms " + v); };
  for (auto* b : {&cell->chatButton, &cell->callButton, &cell->smsButton}) ui::driver::tap(*b);
  // Chat reports the account id, call reports the user id and SMS reports the phone number.
  EXPECT_EQ(said, (std::vector<std::string>{"chat a1", "tel u1", "sms 139"}));

  loginAs("3");
  auto parentView = std::make_shared<ContactTableViewCell>();
  place(parentView, 60);
  parentView->setCellContent(parent, false, {}, true, 1, nullptr);
  // A parent viewed by a parent gets chat only; a teacher gets chat, call and SMS whichever role
  // is viewing.
  expect(*parentView, {false, true, false, false, false, W - 69}, "a parent seen by a parent");
  parentView->setCellContent(teacher, false, {}, true, 1, nullptr);
  expect(*parentView, {false, true, true, true, false, W - 138}, "a teacher seen by a parent");

  loginAs("2");
  auto invite = std::make_shared<ContactTableViewCell>();
  place(invite, 120);
  invite->inviteUserName = "王芳";
  // inviteUserName is set before the fill, and the tap reports it together with the contact's
  // account id.
  invite->setCellContent(parent, false, {}, true, 4, screen);
  expect(*invite, {false, false, false, false, true, 0}, "invite, not invited");
  ui::driver::tap(invite->inviteButton);
  EXPECT_EQ(screen->invites, (std::vector<std::pair<std::string, std::string>>{{"王芳", "a1"}}));
  UserItem invited = parent;
  invited.isInvited = true;
  invite->setCellContent(invited, false, {}, true, 4, screen);
  // Once isInvited is set, the invite button gives way to the narrow chat button.
  expect(*invite, {false, true, false, false, false, W - 69}, "invite, invited");

  // Reused for a group in pick mode: nothing of the contact stays.
  invite->setGroupContent(group);
  expect(*invite, {false, true, false, false, false, W - 69}, "group row reused");
  // The group fill clears the stored contact, so a tap on the hidden invite button produces no
  // second invite.
  EXPECT_FALSE(invite->userItem);
  ui::driver::tap(invite->inviteButton);
  EXPECT_EQ(screen->invites.size(), 1u);
}

}  // namespace
}  // namespace ql
