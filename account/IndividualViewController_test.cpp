/*
 * Screen tests of the personal page on the fixture's navigation stack. One helper logs in a record
 * of a given role and lets the test adjust it, another opens a fresh page on the stack, and
 * titles() reads each row's title through the data source, prefixing "-" to hidden rows. The cases
 * check the rows, table height, QR row height and class line by role, the visitor redirect, and
 * that each entry pushes its screen or, for a restricted record, is refused.
 */
#include "account/IndividualViewController.h"

#include "account/ChoiceUserController.h"
#include "account/IndividualCell.h"
#include "account/LoginViewController.h"
#include "account/UserInfoController.h"
#include "contacts/ClassListView.h"
#include "media/ClassQRCodeView.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/TestDriver.h"
#include "shell/SetupViewController.h"
#include "store/AppHooks.h"
#include "store/LoginedUser.h"
#include "testing/InstalledFake.h"
#include "testing/ScreenFixture.h"

namespace ql {
namespace {

class IndividualViewControllerTest : public test::PeerScreenFixture {
 protected:
  // A logged-in record of the role; `fill` adjusts it.
  void logIn(const std::string& ownerType, const std::function<void(LoginedUser&)>& fill = {}) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kLiId;
    u->userId = "20002";
    u->name = "李强";
    u->ownerType = ownerType;
    u->classId = "30101,30102";
    u->className = "三年级(1)班,三年级(2)班";
    u->autoLogin = "true";
    if (fill) fill(*u);
    // The record is replaced before open(), so the new page reads this role in viewDidLoad.
    LoginedUser::setLoginedUser(u);
  }
  std::shared_ptr<IndividualViewController> open() {
    return openOnStack(std::make_shared<IndividualViewController>());
  }
  static std::vector<std::string> titles(const std::shared_ptr<IndividualViewController>& page) {
    std::vector<std::string> out;
    auto& t = page->userInfoTable;
    for (int s = 0; s < t->numberOfSections(); ++s) {
      for (int r = 0; r < t->numberOfRows(s); ++r) {
        auto cell = std::dynamic_pointer_cast<IndividualCell>(page->cellForRow(*t, {s, r}));
        // A cell of the wrong type shows as "?", so a mismatch fails the title comparison visibly.
        out.push_back((cell && !cell->isHidden() ? "" : "-") +
                      (cell ? cell->title1->text : std::string("?")));
      }
    }
    return out;
  }
};

TEST_F(IndividualViewControllerTest, RowsHeightsAndClassLineByRole) {
  struct Case {
    const char* name;
    std::string ownerType;
    bool classCharge, open;
    std::vector<std::string> rows;
    // A qrHeight of -1 means there is no QR row to measure.
    double height, qrHeight;
    std::string classLine;
  };
  const std::vector<Case> cases = {
      {"parent", "3", false, false, {"班级二维码", "个人信息", "切换账号", "客户端分享", "设置"},
       290, 56, "学生班级：三年级(1)班、三年级(2)班"},
      {"teacher", "2", false, false, {"-班级二维码", "个人信息", "切换账号", "客户端分享", "设置"},
       234, 0, "班级：三年级(1)班、三年级(2)班"},
      {"class-charge", "2", true, false, {"班级二维码", "个人信息", "切换账号", "客户端分享", "设置"},
       290, 56, "班级：三年级(1)班、三年级(2)班"},
      {"open", "3", false, true, {"个人信息", "切换账号", "客户端分享", "设置"}, 234, -1,
       "学生班级：三年级(1)班、三年级(2)班"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logIn(c.ownerType, [&](LoginedUser& u) {
      u.isClassChargeTeacher = c.classCharge ? "true" : "false";
      if (c.open) u.userType = "2";
    });
    // Each case pops back and opens a new page, so viewDidLoad sizes the table from that case's
    // record.
    nav->popToRoot(false);
    auto page = open();
    EXPECT_EQ(titles(page), c.rows);
    // The width is the fixture's screen width; the heights follow tableHeight(): 5*56 + 10 = 290
    // and 4*56 + 10 = 234.
    EXPECT_EQ(page->userInfoTable->frame(), (ui::Rect{0, 120, 375, c.height}));
    if (c.qrHeight >= 0) {
      EXPECT_EQ(page->userInfoTable->rectForRow({0, 0}).height(), c.qrHeight);
    }
    EXPECT_EQ(page->classLabel->text, c.classLine);
    EXPECT_EQ(page->nameLabel->text, "李强");
    // The gap above the second section is 10 for every role.
    EXPECT_EQ(page->userInfoTable->rectForHeader(1).height(), 10);
  }
  // No classes: an empty line 16 high.
  logIn("3", [](LoginedUser& u) { u.className = " "; });
  nav->popToRoot(false);
  auto page = open();
  EXPECT_EQ(page->classLabel->text, "");
  EXPECT_EQ(page->classLabel->frame().height(), 16);
}

TEST_F(IndividualViewControllerTest, VisitorsGoToTheLoginScreen) {
  auto page = std::make_shared<IndividualViewController>();
  nav->push(page, false);
  // With no logged-in record the stack is root, main frame and login screen, and the page never
  // builds its table.
  ASSERT_EQ(nav->viewControllers().size(), 3u);
  EXPECT_EQ(nav->viewControllers()[1], MainControllerV2::sharedMainController());
  EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(nav->topViewController()));
  EXPECT_FALSE(page->userInfoTable);
}

TEST_F(IndividualViewControllerTest, EntriesPushTheirScreensBehindTheGate) {
  test::InstalledFake<platform::ShareKit, platform::RecordingShareKit> kit;
  logIn("3");
  auto page = open();
  auto tapRow = [&](int s, int r) {
    // Selects through the table driver, then advances the clock past the push transition.
    ASSERT_TRUE(ui::driver::selectRow(page->userInfoTable, {s, r}));
    advance(ui::kTransitionSeconds);
  };
  auto top = [&] { return nav->topViewController(); };
  // For a parent, section 0 holds QR, info and switch, and section 1 holds share and settings.
  tapRow(0, 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<UserInfoController>(top()));
  nav->popTo(page, false);
  tapRow(0, 2);
  EXPECT_TRUE(std::dynamic_pointer_cast<ChoiceUserController>(top()));
  nav->popTo(page, false);
  tapRow(1, 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<SetupViewController>(top()));
  nav->popTo(page, false);
  tapRow(1, 0);
  // Sharing pushes nothing; the recording kit holds one request anchored at the tapped cell.
  ASSERT_EQ(kit->requests().size(), 1u);
  EXPECT_EQ(kit->requests()[0].anchor.lock(),
            page->userInfoTable->cellForRow({1, 0}));

  // Class QR code: three ids with an empty middle one and fewer names.
  LoginedUser::getLoginedUser()->classId = "30101,,30103";
  LoginedUser::getLoginedUser()->className = "一班";
  tapRow(0, 0);
  auto chooser = std::dynamic_pointer_cast<ClassListView>(top());
  ASSERT_TRUE(chooser);
  ASSERT_EQ(chooser->classArray.size(), 2u);
  // The empty middle id is skipped, and names stay paired by position, so 30103 gets no name.
  EXPECT_EQ(chooser->classArray[0].className, "一班");
  EXPECT_EQ(chooser->classArray[1].classId, "30103");
  EXPECT_EQ(chooser->classArray[1].className, "");
  nav->popTo(page, false);
  // With one id the QR page opens directly and keeps the first name.
  LoginedUser::getLoginedUser()->classId = "30101";
  tapRow(0, 0);
  auto qr = std::dynamic_pointer_cast<ClassQRCodeView>(top());
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->classId, "30101");
  EXPECT_EQ(qr->className, "一班");
  nav->popTo(page, false);

  // Restricted: silence; experience account: its toast.
  const size_t depth = nav->viewControllers().size();
  LoginedUser::getLoginedUser()->isZkUser = "true";
  const size_t toastsBefore = toasts().size();
  tapRow(0, 1);
  EXPECT_EQ(nav->viewControllers().size(), depth);
  EXPECT_EQ(toasts().size(), toastsBefore);
  // isZkUser is still true, yet the experience check runs first and shows the no-right text.
  LoginedUser::getLoginedUser()->isExpUser = "true";
  tapRow(0, 2);
  EXPECT_EQ(nav->viewControllers().size(), depth);
  EXPECT_EQ(lastToastText(), LoginedUser::kNoRightText);
}

}  // namespace
}  // namespace ql
