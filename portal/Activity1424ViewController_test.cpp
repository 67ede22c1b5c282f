// The "活动" tab against the local peer: the pages of hot activities with pull-to-refresh and
// pull-up, the city filter and its picker, and the tap flow over the clock, the activity's dates,
// the user and the target, each checked by what the user sees (toasts, the screen pushed) and by
// what reached the peer (the list form, the ticket request, the click report).
#include "portal/Activity1424ViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/AppColor.h"
#include "foundation/BrowserScreen.h"
#include "foundation/DateUtils.h"
#include "platform/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "portal/Activity1422Cell.h"
#include "portal/Activity1424ViewControllerLayout.h"
#include "portal/ActivitysViewController.h"
#include "portal/ColumnPagesFixture.h"
#include "portal/ColumnTask.h"
#include "portal/PortalTicket.h"
#include "shell/MainControllerV2.h"
#include "testing/LogCapture.h"
#include "testpeer/ActivityTabRoutes.h"

namespace ql {
namespace {

using Screen = Activity1424ViewController;
// The path the tap flow posts to when an activity's page needs a ticket.
constexpr const char* kTicketRoute = "/qmr/api/createTicket.htm";

// Colours as the screen kit draws them, in 8-bit channels.
bool same(const ui::Color& a, const ui::Color& b) {
  // Rounds each channel to the nearest 8-bit step, so colours equal after rounding compare equal:
  // 0.5 gives 127.5 + 0.5 = 128.
  const auto channel = [](double v) { return static_cast<int>(v * 255 + 0.5); };
  return channel(a.r) == channel(b.r) && channel(a.g) == channel(b.g) &&
         channel(a.b) == channel(b.b) && channel(a.a) == channel(b.a);
}

platform::TimePoint utc(const std::string& text) {
  // The parse result is dereferenced without a check, so only texts in this exact format belong
  // here.
  return *DateUtils::string2DateUTC(text, "yyyy-MM-dd HH:mm:ss.SSS");
}

// A logged-in user of the demo school: a parent of grade 4 in the capital by default.
struct Who {
  std::string ownerType = "3", gradeNum = "4", schoolSection = "";
  std::optional<std::string> regionId = "430102";
  std::string verify = "false";
};

// Beijing's zone; the clock at 00:30 local on 2026-12-11, when UTC still reads 2026-12-10.
class ActivityTabTest : public test::ColumnPagesTest {
 protected:
  void SetUp() override {
    ColumnPagesTest::SetUp();
    // Every test starts at this fixed clock; the tap cases set their own clock per case.
    loop().useManualClock(utc("2026-12-10 16:30:00.000"));
  }

  // The user id 20001 set here is what the ticket request must carry as its query.
  static void logInAs(const Who& who) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->userId = "20001";
    u->ownerType = who.ownerType;
    u->gradeNum = who.gradeNum;
    u->schoolSection = who.schoolSection;
    u->regionId = who.regionId;
    u->isVerifyCodeLogin = who.verify;
    u->autoLogin = "true";
    LoginedUser::setLoginedUser(u);
  }

  std::shared_ptr<Screen> openTab() {
    // Settling after the push lets the first page load finish before the test looks at rows.
    auto screen = openOnStack(std::make_shared<Screen>());
    settle();
    return screen;
  }
  // Drops the first seven characters, the scheme prefix, leaving the peer's host and port for
  // building expected addresses.
  std::string host() { return http().baseUrl().substr(std::string("http://").size()); }

  static std::vector<std::string> ids(const Screen& s) {
    std::vector<std::string> out;
    // A row without a column id shows up as an empty string, so it still counts in the comparison.
    for (const auto& item : s.dataList()) out.push_back(item.columnId.value_or(""));
    return out;
  }
  // True while either the pull-down or the pull-up control is still spinning; every flow is
  // expected to end with both stopped.
  static bool refreshing(const Screen& s) {
    const auto& t = s.layout().activityTableView;
    return t->refreshHeader()->isRefreshing() || t->refreshFooter()->isRefreshing();
  }
  std::vector<std::string> askedPages() {
    std::vector<std::string> out;
    for (const auto& r : http().requestsTo(peer::kRmhdColumnsRoute)) {
      // Each list request becomes "page/region", for example "2/" for page 2 with no region or
      // "1/4301" for page 1 of city 4301.
      out.push_back(r.param("pageIndex").value_or("") + "/" + r.param("regionId").value_or(""));
    }
    return out;
  }
  int pageViews(const std::string& id) {
    int count = 0;
    for (const auto& r : http().requestsTo("/api/uploadModuleMining.htm")) {
      // Parsed with exceptions off, so a malformed list is not an array and is skipped. Only
      // single-element lists for the given module count.
      const Json list = Json::parse(r.param("mListStr").value_or("[]"), nullptr, false);
      if (list.is_array() && list.size() == 1 && list[0].value("moduleId", "") == id) ++count;
    }
    return count;
  }
  static Json element(const std::string& id) {
    // A minimal activity: no ticket needed ("to" 0), no target and no audience limits.
    return {{"id", id},  {"ti", "活动" + id}, {"p", id + ".jpg"}, {"r", ""}, {"to", 0},
            {"a", "-1"}, {"c", ""},           {"s", ""},          {"cc", 1}};
  }
  static peer::Reply page(const Json& list) {
    // Wraps a list in the success reply the list route expects.
    return peer::Reply::success({{"columnList", list}, {"prefix", "http://pics"}});
  }
};

TEST_F(ActivityTabTest, FirstPageForVisitorAndUserIsAnUnsignedFormWithTheChannelPlace) {
  // The visitor pass runs first because the loop never logs out; the second pass logs in on top of
  // the first.
  for (const bool user : {false, true}) {
    SCOPED_TRACE(user ? "user" : "visitor");
    if (user) logInAs({});
    http().clearLog();
    auto screen = openTab();
    const auto asked = http().requestsTo(peer::kRmhdColumnsRoute);
    // Opening the tab sends exactly one list request, all of it in the form.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "POST");
    EXPECT_EQ(asked[0].rawQuery, "");
    // Five rows per page with no region. The channel place is 11 for a user and 12 for a visitor.
    EXPECT_EQ(asked[0].form, (peer::Params{{"num", "5"},
                                           {"channelPlace", user ? "11" : "12"},
                                           {"pageIndex", "1"},
                                           {"regionId", ""}}));
    // Users also see the activity placed for them only.
    EXPECT_EQ(ids(*screen),
              user ? (std::vector<std::string>{"7001", "7002", "7003", "7004", "7005"})
                   : (std::vector<std::string>{"7001", "7002", "7003", "7004", "7006"}));
    const auto& first = screen->dataList().front();
    EXPECT_EQ(first.picUrl, "http://" + host() + "/res/activities/7001.jpg");
    EXPECT_EQ(first.clickedCount, 128);
    EXPECT_EQ(first.startTime, "2026-01-01");
    EXPECT_EQ(first.endTime, "2099-12-31");
    EXPECT_EQ(screen->layout().activityTableView->numberOfRows(0), 5);
    // Rows are feature cards with the activity's picture, fetched from the peer.
    auto card = std::dynamic_pointer_cast<Activity1422Cell>(
        screen->layout().activityTableView->cellForRow({0, 0}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel->text, "全省亲子阅读节");
    EXPECT_EQ(card->numLabel->text, "128");
    // The picture arrives asynchronously, so the check waits until decoded pixels of the expected
    // width appear.
    ASSERT_TRUE(runUntil([&] {
      auto picture = card->mainImageView->image();
      return picture && picture->hasPixels() && picture->pixelWidth() == 16;  // sample.jpg
    }));
    EXPECT_FALSE(refreshing(*screen));
    EXPECT_EQ(screen->title(), "活动");
    // The page view goes with a user only.
    if (user) {
      // Module id 101424 is the page view the screen reports for a logged-in user.
      ASSERT_TRUE(runUntil([&] { return pageViews("101424") > 0; }));
    }
    // Popping between passes makes the second pass open a fresh screen.
    nav->popToRoot(false);
  }
}

TEST_F(ActivityTabTest, TheMainFrameMakesANewActivityTabAtEachTabBuild) {
  auto frame = pushMainFrame();
  // The activity tab is the third controller of the main frame.
  auto first = std::dynamic_pointer_cast<Screen>(frame->viewControllers().at(2));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->title(), "活动");
  // Rebuilding the tabs must yield a different screen instance at the same index.
  frame->initTabBarItems();
  auto second = std::dynamic_pointer_cast<Screen>(frame->viewControllers().at(2));
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // Shown through its tab, it loads its first page.
  ASSERT_TRUE(ui::driver::tapTab(frame, 2));
  ASSERT_TRUE(runUntil([&] { return !second->dataList().empty(); }));
  settle();
}

TEST_F(ActivityTabTest, PagingSkipsListedIdsRetriesAFailedPageAndRestartsAfterAnAppearance) {
  auto screen = openTab();
  const auto& table = screen->layout().activityTableView;
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> rows;
    // The step's expected request, compared against the log cleared at the start of the step.
    const char* asked;  // "page/region" of the request this step sent
  };
  const std::vector<std::string> first{"7001", "7002", "7003", "7004", "7006"};
  const auto pullUp = [&] { ASSERT_TRUE(ui::driver::pullFooter(table)); };
  const std::vector<Step> steps = {
      {"a pull-up: listed ids skipped, twins in one reply kept",
       [&] {
         // 7001 is already listed and is dropped; the two 8001s arrive in one reply and both are
         // kept.
         http().replyOnce("POST", peer::kRmhdColumnsRoute,
                          page(Json::array({element("7001"), element("8001"), element("8001")})));
         pullUp();
       },
       {"7001", "7002", "7003", "7004", "7006", "8001", "8001"},
       "2/"},
      {"a failed pull-up keeps the rows",
       [&] {
         // One request fails with status 500. Because the page counter only moves on success, this
         // and the next two steps all ask for page 3.
         http().setFault("POST", peer::kRmhdColumnsRoute, {peer::Fault::Kind::Status500}, 1);
         pullUp();
       },
       {"7001", "7002", "7003", "7004", "7006", "8001", "8001"},
       "3/"},
      {"a refused pull-up keeps the rows",
       [&] {
         http().replyOnce("POST", peer::kRmhdColumnsRoute, peer::Reply::failure("忙"));
         pullUp();
       },
       {"7001", "7002", "7003", "7004", "7006", "8001", "8001"},
       "3/"},
      {"a list that is not a list keeps the rows",
       [&] {
         // A reply whose column list is a string rather than an array is ignored like a failure.
         http().replyOnce("POST", peer::kRmhdColumnsRoute,
                          peer::Reply::success({{"columnList", "7009"}}));
         pullUp();
       },
       {"7001", "7002", "7003", "7004", "7006", "8001", "8001"},
       "3/"},
      {"the missed page is asked again",
       [&] {
         http().replyOnce("POST", peer::kRmhdColumnsRoute, page(Json::array({element("8003")})));
         pullUp();
       },
       {"7001", "7002", "7003", "7004", "7006", "8001", "8001", "8003"},
       "3/"},
      {"an appearance restarts at page 1 and keeps the rows",
       [&] {
         // Pushing and popping another screen makes the tab appear again, which resets the page
         // counter to 1. The next pull-up asks for page 2 and appends its 7007 to the kept rows.
         nav->push(std::make_shared<ui::ViewController>(), false);
         nav->pop(false);
         EXPECT_EQ(screen->pageIndex(), 1u);
         pullUp();
       },
       {"7001", "7002", "7003", "7004", "7006", "8001", "8001", "8003", "7007"},
       "2/"},
      {"a reload with an empty list empties it",
       [&] {
         // A pull-down reloads page 1, and an empty reply leaves the list empty rather than
         // keeping old rows.
         http().replyOnce("POST", peer::kRmhdColumnsRoute, page(Json::array()));
         ASSERT_TRUE(ui::driver::pullHeader(table));
       },
       {},
       "1/"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Clearing per step makes askedPages show only the request that step sent.
    http().clearLog();
    step.act();
    settle();
    EXPECT_EQ(ids(*screen), step.rows);
    EXPECT_EQ(askedPages(), std::vector<std::string>{step.asked});
    EXPECT_FALSE(refreshing(*screen));
    EXPECT_EQ(table->numberOfRows(0), static_cast<int>(step.rows.size()));
  }
}

TEST_F(ActivityTabTest, APullUpAnsweringAfterANewCityIsConfirmedIsDropped) {
  auto screen = openTab();
  const auto& l = screen->layout();
  // Holds every list request at the peer until it is released, so the pull-up stays unanswered.
  http().hold("POST", peer::kRmhdColumnsRoute);
  ASSERT_TRUE(ui::driver::pullFooter(l.activityTableView));
  ASSERT_TRUE(runUntil([&] { return http().waiting(peer::kRmhdColumnsRoute) == 1; }));
  ASSERT_TRUE(ui::driver::tap(l.diqu));
  // Row 1 is the capital, region 4301, which the expected requests below confirm.
  ASSERT_TRUE(ui::driver::turnPicker(l.cityPickerView, 1));
  ASSERT_TRUE(ui::driver::tap(l.pickerViewBarOKBtn));
  // The city reload (page 1 of 4301) is held behind the pull-up, so both are waiting together.
  ASSERT_TRUE(runUntil([&] { return http().waiting(peer::kRmhdColumnsRoute) == 2; }));
  // Releasing both lets the stale page-2 reply land after the filter has changed; it must not
  // reach the list.
  http().release("POST", peer::kRmhdColumnsRoute);
  settle();
  auto asked = askedPages();
  // The log was not cleared after opening, so it also holds the first load "1/". Sorting fixes the
  // order for comparison.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"1/", "1/4301", "2/"}));
  // Only the city's activity: the old filter's page 2 never lands in the new list.
  EXPECT_EQ(ids(*screen), std::vector<std::string>{"7006"});
  EXPECT_FALSE(refreshing(*screen));
}

TEST_F(ActivityTabTest, FilterBarAndPickerNarrowTheListToACity) {
  auto screen = openTab();
  const auto& l = screen->layout();
  const auto blue = ui::Color::hex(Screen::kSelectedColor),
             grey = ui::Color::hex(Screen::kUnselectedColor);
  // The picker: all cities, then the province's configured cities in code order.
  std::vector<std::string> titles;
  // Row 0 is the "all cities" entry, followed by the configured cities.
  for (int i = 0; i < l.cityPickerView->numberOfRows(0); ++i) {
    titles.push_back(l.cityPickerView->titleForRow(i, 0));
  }
  EXPECT_EQ(titles,
            (std::vector<std::string>{"地市", "省会城市", "城市02", "城市03", "城市04", "城市05",
                                      "城市06", "城市07", "城市08", "城市09", "城市10", "城市23"}));
  // The last city entry pairs the code 4323 with its name "城市23".
  EXPECT_EQ(screen->cities().back().first, "4323");

  struct Step {
    const char* name;
    std::function<void()> act;
    bool pickerShown;
    const char* diquText;
    bool latestBlue;
    std::optional<std::string> asked;  // the region of the reload, none when nothing was sent
    std::vector<std::string> rows;
  };
  const std::vector<std::string> all{"7001", "7002", "7003", "7004", "7006"};
  // Wraps a tap as a step action that fails the test if the driver could not tap.
  const auto tap = [](const ui::View::Ptr& v) { return [v] { ASSERT_TRUE(ui::driver::tap(v)); }; };
  const std::vector<Step> steps = {
      {"at load", [] {}, false, "地市", true, std::nullopt, all},
      {"地市", tap(l.diqu), true, "地市", false, std::nullopt, all},
      {"取消", tap(l.pickerViewBarCancelBtn), false, "地市", false, std::nullopt, all},
      {"确定 on a city",
       [&] {
         ASSERT_TRUE(ui::driver::tap(l.diqu));
         // Row 2 is 城市02, region 4302, whose only activity is 7007.
         ASSERT_TRUE(ui::driver::turnPicker(l.cityPickerView, 2));
         ASSERT_TRUE(ui::driver::tap(l.pickerViewBarOKBtn));
       },
       false,
       "城市02",
       false,
       "4302",
       {"7007"}},
      {"确定 on row 0",
       [&] {
         ASSERT_TRUE(ui::driver::tap(l.diqu));
         // Confirming row 0 goes back to all cities, which sends an empty region.
         ASSERT_TRUE(ui::driver::turnPicker(l.cityPickerView, 0));
         ASSERT_TRUE(ui::driver::tap(l.pickerViewBarOKBtn));
       },
       false, "地市", false, "", all},
      {"最新 after a city",
       [&] {
         ASSERT_TRUE(ui::driver::tap(l.diqu));
         ASSERT_TRUE(ui::driver::turnPicker(l.cityPickerView, 1));
         ASSERT_TRUE(ui::driver::tap(l.pickerViewBarOKBtn));
         // Settling and clearing here lets the step check only the reload sent by 最新. That reload
         // drops the city, so the region is empty again and the label reads 地市.
         settle();
         http().clearLog();
         ASSERT_TRUE(ui::driver::tap(l.zuixin));
       },
       false, "地市", true, "", all},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    http().clearLog();
    step.act();
    settle();
    EXPECT_EQ(test::shows(l.cityPickerView), step.pickerShown);
    EXPECT_EQ(test::shows(l.pickerViewBar), step.pickerShown);
    EXPECT_EQ(l.diqu->text, step.diquText);
    EXPECT_EQ(l.zuixin->text, "最新");
    EXPECT_TRUE(same(l.zuixin->textColor, step.latestBlue ? blue : grey));
    EXPECT_TRUE(same(l.diqu->textColor, step.latestBlue ? grey : blue));
    const auto asked = http().requestsTo(peer::kRmhdColumnsRoute);
    if (step.asked) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].param("regionId"), *step.asked);
      EXPECT_EQ(asked[0].param("pageIndex"), "1");
    } else {
      EXPECT_TRUE(asked.empty());
    }
    EXPECT_EQ(ids(*screen), step.rows);
    // Checked only when a reload was sent. Otherwise value_or compares the screen's region with
    // itself.
    EXPECT_EQ(screen->regionId(), step.asked.value_or(screen->regionId()));
  }
}

// One activity, open to everybody for years, with a page of its own.
struct Activity {
  // An empty grades or regions string puts no limit on the audience, as the visitor and
  // default-parent cases show.
  std::string start = "2026-01-01", end = "2099-12-31", author = "-1", grades, regions;
  std::string remark = "http://{host}/qmr/rmhd/9001.html";
  int needToken = 0;
};
enum class Ticket { None, NumberOne, TextOne, Zero, TransportFails };
enum class Opens { Nothing, Browser, Login, ActivityList };

struct TapCase {
  const char* name;
  std::optional<Who> who;  // none: a visitor
  Activity activity;
  std::string clock = "2026-12-10 16:30:00.000";  // UTC; Beijing reads 2026-12-11 00:30
  Ticket ticket = Ticket::None;                   // the ticket reply, when one is asked
  std::string toast;                              // "" none
  bool toastOnPage = false;                       // else over the key window
  Opens opens = Opens::Nothing;
  std::string url;  // the browser's address, "{host}" the peer's
  bool clicked = false;
};

std::string withHost(std::string text, const std::string& host) {
  // Replaces every "{host}" marker (6 characters) with the peer's host.
  for (size_t at; (at = text.find("{host}")) != std::string::npos;) text.replace(at, 6, host);
  return text;
}

const Who kParent{};
const char* kPage = "http://{host}/qmr/rmhd/9001.html";
// The peer's ticket "TK+1/2" appears in the address with "+" and "/" percent-escaped.
const char* kTicketed = "http://{host}/qmr/rmhd/9001.html?token=TK%2B1%2F2";

std::vector<TapCase> tapCases() {
  using W = Who;
  const auto parent = std::optional<W>(kParent);
  // A teacher carries a school section instead of a grade.
  const auto teacher = std::optional<W>(W{.ownerType = "2", .gradeNum = "", .schoolSection = "2"});
  const auto student = std::optional<W>(W{.ownerType = "1", .gradeNum = "", .schoolSection = "2"});
  const std::string notBegun = Screen::kNotBegunText, ended = Screen::kEndedText,
                    notForYou = Screen::kNotForYouText, noTicket = Screen::kTicketFailedText;
  // Only the ticket flag differs from the default activity, so the default page gets a token
  // appended.
  const Activity ticketPage{.needToken = 1};
  const Activity marker{.remark = "gotoClientAcListActivity"};
  // The date cases sit at local-day edges. 16:00 UTC on 12-10 is 00:00 Beijing on 12-11, the first
  // millisecond of the start day. 15:59:59.999 UTC on 12-11 is the last millisecond of the end
  // day.
  return {
      // The date window, local wall-clock time.
      {.name = "starts at today's first millisecond",
       .who = parent,
       .activity = Activity{.start = "2026-12-11"},
       .clock = "2026-12-10 16:00:00.000",
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      {.name = "starts tomorrow",
       .who = parent,
       .activity = Activity{.start = "2026-12-12"},
       .clock = "2026-12-10 16:00:00.000",
       .toast = notBegun},
      {.name = "ends at today's last millisecond",
       .who = parent,
       .activity = Activity{.end = "2026-12-11"},
       .clock = "2026-12-11 15:59:59.999",
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      {.name = "ended yesterday",
       .who = parent,
       .activity = Activity{.end = "2026-12-11"},
       .clock = "2026-12-11 16:00:00.000",
       .toast = ended},
      {.name = "dates that are no days set no bound",
       .who = parent,
       .activity = Activity{.start = "明天", .end = "2026-02-30"},
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      // The audience.
      {.name = "the user's owner type",
       .who = parent,
       .activity = Activity{.author = "3"},
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      {.name = "another owner type",
       .who = parent,
       .activity = Activity{.author = "2"},
       .toast = notForYou},
      {.name = "a parent's grade",
       .who = parent,
       .activity = Activity{.grades = "小三、小四"},
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      {.name = "another grade",
       .who = parent,
       .activity = Activity{.grades = "高三"},
       .toast = notForYou},
      {.name = "a teacher's section",
       .who = teacher,
       .activity = Activity{.grades = "小学"},
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      {.name = "a teacher and a grade name",
       .who = teacher,
       .activity = Activity{.grades = "小四"},
       .toast = notForYou},
      {.name = "a student and named grades",
       .who = student,
       .activity = Activity{.grades = "小学"},
       .toast = notForYou},
      {.name = "a parent without grades and no grades named",
       .who = W{.gradeNum = ""},
       .activity = Activity{},
       .toast = notForYou},
      {.name = "the user's city among the regions",
       .who = parent,
       .activity = Activity{.regions = "4302,4301"},
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      {.name = "another city",
       .who = parent,
       .activity = Activity{.regions = "4302"},
       .toast = notForYou},
      {.name = "a user without a region",
       .who = W{.regionId = std::nullopt},
       .activity = Activity{},
       .toast = notForYou},
      {.name = "a two-character region",
       .who = W{.regionId = "43"},
       .activity = Activity{},
       .toast = notForYou},
      {.name = "a visitor is never refused",
       .who = std::nullopt,
       .activity = Activity{.author = "2", .grades = "高三", .regions = "4302"},
       .opens = Opens::Browser,
       .url = kPage,
       .clicked = true},
      // The targets.
      {.name = "no target", .who = parent, .activity = Activity{.remark = ""}},
      {.name = "something else",
       .who = parent,
       .activity = Activity{.remark = "weixin://dl/business"}},
      {.name = "the list marker, visitor",
       .who = std::nullopt,
       .activity = marker,
       .opens = Opens::Login},
      {.name = "the list marker, user",
       .who = parent,
       .activity = marker,
       .opens = Opens::ActivityList,
       .clicked = true},
      {.name = "a ticket page, visitor",
       .who = std::nullopt,
       .activity = ticketPage,
       .opens = Opens::Login},
      {.name = "a ticket page, result the number 1",
       .who = parent,
       .activity = ticketPage,
       .ticket = Ticket::NumberOne,
       .opens = Opens::Browser,
       .url = kTicketed,
       .clicked = true},
      {.name = "a ticket page, result the text 1",
       .who = parent,
       .activity = ticketPage,
       .ticket = Ticket::TextOne,
       .opens = Opens::Browser,
       .url = kTicketed,
       .clicked = true},
      {.name = "a ticket page, result 0",
       .who = parent,
       .activity = ticketPage,
       .ticket = Ticket::Zero,
       .toast = noTicket,
       .toastOnPage = true},
      {.name = "a ticket page, transport failure",
       .who = parent,
       .activity = ticketPage,
       .ticket = Ticket::TransportFails,
       .toast = noTicket,
       .toastOnPage = true},
      {.name = "a ticket page with a query",
       .who = parent,
       .activity = Activity{.remark = "http://{host}/qmr/rmhd/9001.html?from=tab", .needToken = 1},
       .ticket = Ticket::NumberOne,
       .opens = Opens::Browser,
       .url = "http://{host}/qmr/rmhd/9001.html?from=tab&token=TK%2B1%2F2",
       .clicked = true},
      {.name = "the zkj page after an SMS-code login",
       .who = W{.verify = "true"},
       .activity = Activity{.remark = "http://{host}/qmr/app/zkj.htm", .needToken = 1},
       .ticket = Ticket::NumberOne,
       .opens = Opens::Browser,
       .url = "http://{host}/qmr/app/zkj.htm?token=TK%2B1%2F2&loginType=2",
       .clicked = true},
      {.name = "the zkj page, flag 1",
       .who = W{.verify = "1"},
       .activity = Activity{.remark = "http://{host}/qmr/app/zkj.htm", .needToken = 1},
       .ticket = Ticket::NumberOne,
       .opens = Opens::Browser,
       .url = "http://{host}/qmr/app/zkj.htm?token=TK%2B1%2F2&loginType=2",
       .clicked = true},
      {.name = "the zkj page after a password login",
       .who = parent,
       .activity = Activity{.remark = "http://{host}/qmr/app/zkj.htm", .needToken = 1},
       .ticket = Ticket::NumberOne,
       .opens = Opens::Browser,
       .url = "http://{host}/qmr/app/zkj.htm?token=TK%2B1%2F2&loginType=1",
       .clicked = true},
      {.name = "a ticket page on another host gets no ticket",
       .who = parent,
       .activity = Activity{.remark = "http://www.example.org/act.html?a=1", .needToken = 1},
       .opens = Opens::Browser,
       .url = "http://www.example.org/act.html?a=1",
       .clicked = true},
      {.name = "a page holding Chinese text is escaped",
       .who = parent,
       .activity = Activity{.remark = "http://{host}/qmr/rmhd/活动.html?名=青萝"},
       .opens = Opens::Browser,
       .url = "http://{host}/qmr/rmhd/%E6%B4%BB%E5%8A%A8.html?%E5%90%8D=%E9%9D%92%E8%90%9D",
       .clicked = true},
      {.name = "an escaped page is not escaped again",
       .who = parent,
       .activity = Activity{.remark = "http://{host}/qmr/rmhd/a%20b.html"},
       .opens = Opens::Browser,
       .url = "http://{host}/qmr/rmhd/a%20b.html",
       .clicked = true},
  };
}

TEST_F(ActivityTabTest, TapChecksTheDatesTheAudienceAndOpensTheTarget) {
  for (const auto& c : tapCases()) {
    SCOPED_TRACE(c.name);
    if (c.who) {
      logInAs(*c.who);
    } else {
      LoginedUser::forgetCurrent();
    }
    // Each case sets its own clock, since the date checks depend on it.
    loop().useManualClock(utc(c.clock));
    const Activity& a = c.activity;
    // The list load gets exactly this one activity, with its target, audience and dates taken from
    // the case.
    http().replyOnce("POST", peer::kRmhdColumnsRoute,
                     page(Json::array({{{"id", "9001"},
                                        {"ti", "测试活动"},
                                        {"p", "9001.jpg"},
                                        {"r", withHost(a.remark, host())},
                                        {"to", a.needToken},
                                        {"a", a.author},
                                        {"c", a.grades},
                                        {"s", a.regions},
                                        {"sTime", a.start},
                                        {"eTime", a.end},
                                        {"cpId", "cp9001"}}})));
    // A ticket reply is queued only for cases that expect one. The result comes as a number or as
    // text, and transport failure closes the connection once.
    switch (c.ticket) {
      case Ticket::NumberOne:
        http().replyOnce("POST", kTicketRoute,
                         peer::Reply::json({{"result", 1}, {"ticket", "TK+1/2"}}));
        break;
      case Ticket::TextOne:
        http().replyOnce("POST", kTicketRoute,
                         peer::Reply::json({{"result", "1"}, {"ticket", "TK+1/2"}}));
        break;
      case Ticket::Zero:
        http().replyOnce("POST", kTicketRoute,
                         peer::Reply::json({{"result", 0}, {"ticket", "TK"}}));
        break;
      case Ticket::TransportFails:
        http().setFault("POST", kTicketRoute, {peer::Fault::Kind::CloseConnection}, 1);
        break;
      case Ticket::None:
        break;
    }
    auto screen = openTab();
    ASSERT_EQ(screen->dataList().size(), 1u);
    http().clearLog();
    // Toasts are counted from here so earlier cases do not affect the check.
    const size_t toastsBefore = toasts().size();
    ASSERT_TRUE(ui::driver::selectRow(screen->layout().activityTableView, {0, 0}));
    // Busy until the page is pushed or the ticket's reply is read; free at once otherwise.
    EXPECT_EQ(screen->isLoading(), c.opens == Opens::Browser || c.ticket != Ticket::None);
    settle();
    advance(1);  // the pop animation ends
    settle();
    const std::string clickPath = ColumnTask::kAddClickPath;
    if (c.clicked) {
      // The click report is sent asynchronously, and its array must name activity 9001.
      EXPECT_TRUE(runUntil([&] { return http().requestCount(clickPath) > 0; }));
      EXPECT_NE(http().lastRequest(clickPath)->param("cmArrayStr").value_or("").find("\"9001\""),
                std::string::npos);
    } else {
      EXPECT_EQ(http().requestCount(clickPath), 0u);
    }
    EXPECT_FALSE(screen->isLoading());

    // The ticket request: the user id alone, unsigned, no body.
    const auto tickets = http().requestsTo(kTicketRoute);
    // A ticket is asked only by the cases that queued a reply for it.
    ASSERT_EQ(tickets.size(), c.ticket == Ticket::None ? 0u : 1u);
    if (!tickets.empty()) {
      EXPECT_EQ(tickets[0].method, "POST");
      // The ticket request carries the user id in the query and has an empty body.
      EXPECT_EQ(tickets[0].rawQuery, "userId=20001");
      EXPECT_TRUE(tickets[0].rawBody.empty());
    }

    const auto top = nav->topViewController();
    switch (c.opens) {
      case Opens::Nothing:
        EXPECT_EQ(top, screen);
        break;
      case Opens::Login:
        EXPECT_EQ(top->screenName(), "LoginViewController");
        break;
      case Opens::ActivityList:
        EXPECT_TRUE(std::dynamic_pointer_cast<ActivitysViewController>(top));
        break;
      case Opens::Browser: {
        auto browser = std::dynamic_pointer_cast<BrowserScreen>(top);
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->url, withHost(c.url, host()));
        EXPECT_EQ(browser->title(), "测试活动");
        EXPECT_EQ(browser->cpId, "cp9001");
        EXPECT_EQ(browser->appPage, "rmhd");
        // The browser screen must not hold a back controller.
        EXPECT_TRUE(browser->backController.expired());
        break;
      }
    }

    const auto shown = toasts();
    // Each case shows at most one new toast.
    ASSERT_EQ(shown.size() - toastsBefore, c.toast.empty() ? 0u : 1u);
    if (!c.toast.empty()) {
      EXPECT_EQ(test::lastToastText(), c.toast);
      // A ticket failure toasts on the tab's own view; the other refusals toast on the key window.
      EXPECT_EQ(shown.back().on.lock(),
                c.toastOnPage ? screen->view() : ui::View::Ptr(ui::Window::keyWindow()));
      EXPECT_EQ(shown.back().yOffset, 150);
      EXPECT_EQ(lastToastSeconds(), 3.0);
    }
    // Popping to the root leaves the stack empty of pages for the next case.
    nav->popToRoot(false);
  }
}

TEST_F(ActivityTabTest, ASecondTapWhileTheTicketIsOutDoesNothingAndNoTicketIsLogged) {
  logInAs({});
  test::LogCapture log;
  auto screen = openTab();
  const auto& table = screen->layout().activityTableView;
  http().clearLog();
  http().hold("POST", kTicketRoute);
  ASSERT_TRUE(ui::driver::selectRow(table, {0, 0}));  // 7001, the ticket page
  ASSERT_TRUE(runUntil([&] { return http().waiting(kTicketRoute) == 1; }));
  // Both taps come while the first ticket request is still held, and both must be ignored.
  ASSERT_TRUE(ui::driver::selectRow(table, {0, 0}));
  ASSERT_TRUE(ui::driver::selectRow(table, {0, 1}));
  http().release("POST", kTicketRoute);
  settle();
  advance(1);
  settle();
  // Only the first tap reached the ticket route.
  EXPECT_EQ(http().requestCount(kTicketRoute), 1u);
  auto browser = std::dynamic_pointer_cast<BrowserScreen>(nav->topViewController());
  ASSERT_TRUE(browser);
  const auto at = browser->url.find("token=");
  ASSERT_NE(at, std::string::npos);
  const std::string ticket = browser->url.substr(at + 6);
  // The held request is answered by the peer's own reply, whose ticket starts with "T20001-".
  EXPECT_EQ(ticket.rfind("T20001-", 0), 0u);
  int browsers = 0;
  // Exactly one browser may be on the stack, showing that the ignored taps pushed nothing.
  for (const auto& shown : nav->viewControllers())
    browsers += !!std::dynamic_pointer_cast<BrowserScreen>(shown);
  EXPECT_EQ(browsers, 1);
  log.stop();
  // The ticket text must not appear anywhere in the captured log.
  EXPECT_EQ(log.text().find(ticket), std::string::npos);
}

}  // namespace
}  // namespace ql
