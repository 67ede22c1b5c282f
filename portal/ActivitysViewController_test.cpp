// The activity list against the peer: the signed request, the cards with their countdowns on the
// manual clock, the empty and failed replies, the tap with its ticket, and the timer's end.
#include "portal/ActivitysViewController.h"

#include <gtest/gtest.h>

#include "foundation/BrowserScreen.h"
#include "foundation/DateUtils.h"
#include "platform/Json.h"
#include "platform/http/HttpTransport.h"
#include "platform/ui/NavigationController.h"
#include "portal/ActivityCell.h"
#include "store/LoginedUser.h"
#include "testing/ScreenFixture.h"
#include "testpeer/DemoSchool.h"
#include "testpeer/HomePageRoutes.h"

namespace ql {
namespace {

// The list route the controller signs and posts to; it matches kListPath.
constexpr const char* kActivityRoute = "/extend/getClientActivityList.htm";

class ActivityListTest : public test::PeerScreenFixture {
 protected:
  void SetUp() override {
    test::PeerScreenFixture::SetUp();
    // 2026-12-18 10:00 in Beijing.
    loop().useManualClock(*DateUtils::string2Date("2026-12-18 10:00", "yyyy-MM-dd HH:mm"));
  }
  void TearDown() override {
    // Runs whatever is still queued on the main loop before the fixture is torn down.
    settle();
    test::PeerScreenFixture::TearDown();
  }
  // Logs in a user with fixed ids. The school id "S&1" makes the request show its URL encoding as
  // "S%261". The phone defaults to a number, so taps pass the phone check.
  static std::shared_ptr<LoginedUser> user(std::optional<std::string> region,
                                           std::optional<std::string> phone = "13800000000") {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->userId = "20001";
    u->ownerType = "3";
    u->schoolId = "S&1";
    u->regionId = std::move(region);
    u->phone = std::move(phone);
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
    return u;
  }
  std::shared_ptr<ActivitysViewController> openList() {
    auto page = openOnStack(std::make_shared<ActivitysViewController>());
    // Settling lets the list reply arrive, so the page comes back with its cards or placeholder in
    // place.
    settle();
    return page;
  }
  static std::shared_ptr<ui::TableViewCell> cell(const ActivitysViewController& page, int row) {
    return page.tableView->cellForRow({0, row});
  }
};

TEST_F(ActivityListTest, SignedRequestCardsAndHeights) {
  user("430102");
  auto page = openList();
  auto asked = http().requestsTo(kActivityRoute);
  ASSERT_EQ(asked.size(), 1u);
  // The signature part, from "&securyKey" on, is cut off. The rest shows the parameter order and
  // the region "430102" cut to "4301".
  EXPECT_EQ(asked[0].rawQuery.substr(0, asked[0].rawQuery.find("&securyKey")),
            std::string("accountId=") + peer::kWangId + "&regionId=4301&schoolId=S%261&userType=3");
  EXPECT_EQ(asked[0].signature, peer::SignatureOutcome::Accepted);
  EXPECT_TRUE(asked[0].rawBody.empty());
  EXPECT_EQ(page->title(), "流量大派送");
  EXPECT_TRUE(page->progressView->isHidden());

  ASSERT_TRUE(page->activitys());
  ASSERT_EQ(page->activitys()->size(), 3u);
  EXPECT_EQ((*page->activitys())[1].extendUserCount, 35);
  auto& table = *page->tableView;
  EXPECT_EQ(page->heightForRow(table, {0, 0}), 180);
  EXPECT_EQ(page->heightForRow(table, {0, 1}), 180);
  // Of the three activities the peer returns, only the last card is 200 high.
  EXPECT_EQ(page->heightForRow(table, {0, 2}), 200);
  auto first = std::dynamic_pointer_cast<ActivityCell>(cell(*page, 0));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->strip->isHidden());
  // From 10:00 two days before the begin time, that is 47 hours, so d = 1 and hours = 47 - 24 =
  // 23.
  EXPECT_EQ(first->timeLable->text, "倒计时: 1天23时0分");  // begins 12-20 09:00
  auto running = std::dynamic_pointer_cast<ActivityCell>(cell(*page, 1));
  // The second activity has already begun, so its card hides the strip.
  EXPECT_TRUE(running->strip->isHidden());
  EXPECT_EQ(running->picture->image() ? running->picture->image()->name() : "", "");

  // The region falls back to the configured default, cut to the city.
  http().clearLog();
  user(std::nullopt);
  openList();
  // The second query pair is regionId, and the configured fallback is cut to the same city.
  EXPECT_EQ(http().requestsTo(kActivityRoute).at(0).query.at(1).second, "4301");
}

TEST_F(ActivityListTest, CountdownTable) {
  // The seconds are cut off, so this now counts as 10:00.
  const auto now = *DateUtils::string2Date("2026-12-18 10:00:30", "yyyy-MM-dd HH:mm:ss");
  struct Case {
    const char* begin;
    const char* end;
    std::optional<std::string> text;
  };
  // From 10:00 to 12:05 the next day is 26 h 5 min, shown as 1天2时5分. A begin equal to the cut-down
  // now gives none even though 30 seconds have passed. A bare date is under 16 characters and,
  // like unparseable text, gives none.
  for (const auto& c :
       std::vector<Case>{{"2026-12-19 12:05:00", "2026-12-31 00:00", "倒计时: 1天2时5分"},
                         {"2026-12-19 11:00", "2026-12-31 00:00", "倒计时: 1天1时0分"},
                         {"2026-12-18 10:01", "2026-12-31 00:00", "倒计时: 0天0时1分"},
                         {"2026-12-18 10:00", "2026-12-31 00:00", std::nullopt},
                         {"2026-12-01 10:00", "2026-12-31 00:00", std::nullopt},
                         {"2026-11-01 10:00", "2026-11-30 00:00", std::nullopt},
                         {"2026-12-19", "2026-12-31 00:00", std::nullopt},
                         {"not a time at all", "2026-12-31 00:00", std::nullopt}}) {
    SCOPED_TRACE(c.begin);
    EXPECT_EQ(ActivityCell::countdown(now, c.begin, c.end), c.text);
  }
}

TEST_F(ActivityListTest, TimerHidesAStripWhenTheActivityBeginsAndStopsWithThePage) {
  user("430102");
  // A single activity that begins one minute after the clock, so its card starts with the
  // countdown 0天0时1分.
  http().reply("POST", kActivityRoute,
               peer::Reply::success(
                   {{"clientActivityarray", Json::array({{{"id", "1"},
                                                          {"beginTime", "2026-12-18 10:01:00"},
                                                          {"endTime", "2026-12-18 12:00:00"}}})}}));
  auto page = openList();
  auto c = std::dynamic_pointer_cast<ActivityCell>(cell(*page, 0));
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->strip->isHidden());
  // One timer period moves the clock to 10:01, when the activity begins, and the reload then hides
  // the strip.
  advance(ActivitysViewController::kRefreshSeconds);
  c = std::dynamic_pointer_cast<ActivityCell>(cell(*page, 0));
  EXPECT_TRUE(c->strip->isHidden());

  // A reused card shows the strip again for an activity still to come.
  Extend later;
  later.beginTime = "2026-12-19 10:01:00";
  later.endTime = "2026-12-20 10:00:00";
  // This sets the activity straight on the cell whose strip is hidden, as the table would on
  // reuse. From 10:01, a begin at 10:01 the next day is exactly 24 hours away.
  c->setExtend(later);
  EXPECT_FALSE(c->strip->isHidden());
  EXPECT_EQ(c->timeLable->text, "倒计时: 1天0时0分");  // a minute has passed

  auto timer = page->timer();
  ASSERT_TRUE(timer && timer->isValid());
  // Popping calls viewDidDisappear with the page off the stack, which stops the timer.
  nav->pop(false);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(ActivityListTest, EmptyAndFailedReplies) {
  user("430102");
  // replyOnce makes only this first open see the empty list.
  http().replyOnce("POST", kActivityRoute,
                   peer::Reply::success({{"clientActivityarray", Json::array()}}));
  auto page = openList();
  ASSERT_TRUE(page->noActivityView);
  EXPECT_EQ(page->noActivityView->frame(), ui::Screen::bounds());
  EXPECT_EQ(page->tableView->numberOfRows(0), 1);
  EXPECT_EQ(cell(*page, 0)->textLabel()->text, "暂无记录显示");
  // The placeholder row is 80 high.
  EXPECT_EQ(page->heightForRow(*page->tableView, {0, 0}), 80);

  nav->pop(false);
  // A fresh page after a failed reply keeps isFirstLoad_ set. So its placeholder row stays blank
  // beside the failure toast.
  http().replyOnce("POST", kActivityRoute, peer::Reply::failure("x"));
  page = openList();
  EXPECT_EQ(lastToastText(), "获取失败！");
  EXPECT_EQ(page->tableView->numberOfRows(0), 1);
  EXPECT_EQ(cell(*page, 0)->textLabel()->text, "");
  EXPECT_TRUE(page->progressView->isHidden());
}

TEST_F(ActivityListTest, TapTable) {
  // The route whose requests are counted as ticket requests.
  const char* ticket = "/qmr/api/createTicket.htm";
  struct Case {
    const char* name;
    std::optional<std::string> phone;
    std::optional<Json> reply;
    std::string toast;
    bool opens;
  };
  // A blank phone trims to empty, so no ticket is asked for. The peer's default reply opens the
  // page. A result given as the text "1" is expected to fail with the default toast. A result 0
  // with a message shows that message.
  const std::vector<Case> cases = {
      {"no phone", " ", std::nullopt, "请完善用户信息填写手机号码!", false},
      {"number 1", "13800000000", std::nullopt, "", true},
      {"text 1", "13800000000", Json{{"result", "1"}, {"ticket", "x"}}, "加载失败，请重试！",
       false},
      {"message", "13800000000", Json{{"result", 0}, {"message", "活动已结束"}}, "活动已结束",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    user("430102", c.phone);
    auto page = openList();
    http().clearLog();
    if (c.reply) http().replyOnce("*", ticket, peer::Reply::json(*c.reply));
    page->didSelectRow(*page->tableView, {0, 0});
    // isLoading_ drops this tap, which is why at most one ticket request is counted.
    page->didSelectRow(*page->tableView, {0, 0});  // a second tap while the first is under way
    settle();
    if (!c.toast.empty()) {
      EXPECT_EQ(lastToastText(), c.toast);
    }
    EXPECT_EQ(http().requestCount(ticket), c.phone == " " ? 0u : 1u);
    auto browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
    EXPECT_EQ(browser != nullptr, c.opens);
    if (browser) {
      EXPECT_EQ(browser->url,
                peer().portalUrl() + "/api/activityDetail.htm?token=T20001-1&activityId=7001");
      EXPECT_EQ(browser->title(), "岭北移动");
    }
    // Returning to the root pops the page and stops its timer before the next case opens a new
    // one.
    nav->popToRoot(false);
  }
}

}  // namespace
}  // namespace ql
