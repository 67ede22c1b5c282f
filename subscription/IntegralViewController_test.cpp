/*
 * Drives the points screen end to end through the screen fixture, which supplies a logged-in user,
 * a fixed date, a recording HTTP transport that answers queued replies by path, and a navigation
 * stack that screens are pushed onto and then settled. Each opening clears the request log first.
 * Results are read back through the layout's views (label text, hidden flags, built cells) and the
 * screen's getters. The cases cover the first request and the parsing of its reply, failed and
 * empty replies, a stored login switched off, the picker taps and confirmations, the range of
 * years, and the entry from the personal page.
 */
#include "subscription/IntegralViewController.h"

#include <map>

#include "account/IndividualViewController.h"
#include "foundation/StringUtils.h"
#include "platform/device/Device.h"
#include "platform/http/HttpTransport.h"
#include "subscription/IntegralCell.h"
#include "subscription/IntegralViewControllerLayout.h"
#include "subscription/SubscriptionScreenFixture.h"

namespace ql {
namespace {

// Queued replies and recorded requests are both matched on this path.
constexpr const char* kPoints = "/user/getUserIntegral.htm";

// The personal page in its points variant.
class PointsPersonalPage : public IndividualViewController {
 public:
  // Returning true makes the personal page show its points entry, which the last test selects.
  bool showJfcx() const override { return true; }
};

class IntegralViewControllerTest : public test::SubscriptionScreenFixture {
 protected:
  void SetUp() override {
    SubscriptionScreenFixture::SetUp();
    logIn();
    // Every opening asks for 2026 and 11 unless a test changes the date.
    setToday(2026, 11, 15);
  }
  std::shared_ptr<IntegralViewController> open() {
    // The log is cleared before each push, so lastRequest and requestCount see only this opening.
    // The case loop, which opens the screen several times, relies on this.
    http().clearLog();
    screen = push<IntegralViewController>();
    settle();
    return screen;
  }
  IntegralViewControllerLayout& L() { return *screen->layout(); }
  // The rows as shown: reason | time | amount.
  std::vector<std::string> rows() {
    // Each cell is built through the table's cellForRow, as a real scroll would. A cell that is
    // not an IntegralCell becomes "?", so a wrong type shows up in the comparison instead of
    // crashing.
    std::vector<std::string> out;
    auto& t = L().jfTableView;
    for (int r = 0; r < t->numberOfRows(0); ++r) {
      auto cell = std::dynamic_pointer_cast<IntegralCell>(t->cellForRow({0, r}));
      out.push_back(cell ? cell->title1->text + "|" + cell->title2->text + "|" + cell->title3->text
                         : "?");
    }
    return out;
  }
  std::shared_ptr<IntegralViewController> screen;
};

TEST_F(IntegralViewControllerTest, AsksForTheClocksMonthAndShowsTheServersRowsAndTotal) {
  platform::Device::current().timeZone = "America/New_York";  // times stay the server's UTC
  // The reply mixes forms: a numeric and a string score, a time with milliseconds, a time with
  // slashes, an entry with no time, and a non-object element. Traced in the check below, the
  // milliseconds are cut, the slash time shows empty, score 0 becomes "+0", and "junk" is dropped,
  // which leaves three rows.
  http().replyOnce(
      "POST", kPoints,
      peer::Reply::success(
          {{"total", 88},
           {"result",
            {{{"score", "10"}, {"reason", "每日登录"}, {"time", "2026-11-03 08:15:30.123"}},
             {{"score", "-5"}, {"reason", "兑换"}, {"time", "2026/11/03"}},
             {{"score", 0}, {"reason", "签到"}},
             "junk"}}}));
  open();
  EXPECT_EQ(screen->title(), "积分查询");
  auto r = http().lastRequest(kPoints);
  EXPECT_EQ(r->param("year"), "2026");
  EXPECT_EQ(r->param("month"), "11");
  // The request was signed, and the fake server accepted the signature.
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(L().yearLabel->text, "2026");
  EXPECT_EQ(L().monthLabel->text, "11");
  EXPECT_EQ(rows(),
            (std::vector<std::string>{"每日登录|2026-11-03 08:15:30|+10", "兑换||-5", "签到||+0"}));
  EXPECT_EQ(L().jfValueLabel->text, "88");  // the server's total, not a sum
  // The first row carries the logged-in user's id and the reply's total as text.
  EXPECT_EQ(screen->jfArray()[0].userId, "U-04");
  EXPECT_EQ(screen->jfArray()[0].totalScore, "88");
  // Rows have a fixed height of 62.
  EXPECT_EQ(L().jfTableView->rectForRow({0, 0}).height(), 62);
  EXPECT_TRUE(L().noJfView->isHidden());
  EXPECT_FALSE(L().jfTableView->isHidden());

  // A failed reply keeps rows and total.
  http().replyOnce("POST", kPoints, peer::Reply::failure("系统繁忙"));
  screen->getUserIntegral("2026", "10");
  settle();
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_EQ(L().jfValueLabel->text, "88");
  // The failure is silent and shows no toast.
  EXPECT_TRUE(toastTexts().empty());

  // An empty or missing list shows the empty view and the new total.
  for (const Json& reply : {Json{{"success", "1"}, {"total", "7"}, {"result", Json::array()}},
                            Json{{"success", "1"}, {"total", "8"}}}) {
    http().replyOnce("POST", kPoints, peer::Reply::json(reply));
    screen->getUserIntegral("2026", "10");
    settle();
    EXPECT_FALSE(L().noJfView->isHidden());
    EXPECT_EQ(L().noJfLabel->text, "没有积分记录");
    EXPECT_TRUE(L().jfTableView->isHidden());
    // The total is compared as the reply's text, so a string "7" or "8" shows as is.
    EXPECT_EQ(L().jfValueLabel->text, StringUtils::toString(reply["total"]));
  }
}

TEST_F(IntegralViewControllerTest, WithoutAStoredLoginNothingIsAsked) {
  // With autoLogin set to "false" nothing is requested, the total stays "0" and the table is
  // empty.
  LoginedUser::getLoginedUser()->autoLogin = "false";
  open();
  EXPECT_EQ(http().requestCount(), 0u);
  EXPECT_EQ(L().jfValueLabel->text, "0");
  EXPECT_EQ(L().jfTableView->numberOfRows(0), 0);
}

TEST_F(IntegralViewControllerTest, PickerFlagsFollowTheTaps) {
  // Y taps the year unit label, M taps the month value label, and OK and C tap the bar's buttons.
  // "turn 3" rolls the year picker to row 3, which is 2018 because the years start at 2015. That
  // is only a preview, and cancel keeps 2026. Confirming without turning takes row 0, so the year
  // becomes 2015 and the month becomes "1". After Y then M the bar stays open with the month
  // picker, and OK then confirms only the month.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    bool bar, yearPicker, monthPicker, list, yearShow, monthShow;
    std::string yearText, monthText;
  };
  const Case cases[] = {
      {"year", {"Y"}, true, true, false, false, true, false, "2026", "11"},
      {"year again", {"Y", "Y"}, false, false, false, true, false, false, "2026", "11"},
      {"year then month", {"Y", "M"}, true, false, true, false, true, true, "2026", "11"},
      {"cancel after a preview",
       {"Y", "turn 3", "C"},
       false,
       false,
       false,
       true,
       false,
       false,
       "2026",
       "11"},
      {"confirm the first year",
       {"Y", "OK"},
       false,
       false,
       false,
       true,
       false,
       false,
       "2015",
       "11"},
      {"confirm the first month",
       {"M", "OK"},
       false,
       false,
       false,
       true,
       false,
       false,
       "2026",
       "1"},
      {"month after year, confirmed",
       {"Y", "M", "OK"},
       false,
       false,
       false,
       true,
       false,
       false,
       "2026",
       "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens a fresh screen and pops it at the end, so no case sees another's picker
    // flags or selection.
    open();
    for (const auto& step : c.steps) {
      // The map is rebuilt on each step from the current screen's layout.
      const std::map<std::string, ui::View::Ptr> targets = {{"Y", L().yearUnitLabel},
                                                            {"M", L().monthLabel},
                                                            {"OK", L().pickerBar.okBtn},
                                                            {"C", L().pickerBar.cancelBtn}};
      // Steps that are not in the map, such as "turn 3", tap nothing.
      if (auto t = targets.find(step); t != targets.end()) {
        ASSERT_TRUE(ui::driver::tap(t->second)) << step;
      }
      if (step == "turn 3") {
        ASSERT_TRUE(ui::driver::turnPicker(L().yearPickView, 3));
        EXPECT_EQ(L().yearLabel->text, "2018");  // a preview only
        EXPECT_EQ(screen->selectedYear(), "2026");
      }
    }
    settle();
    EXPECT_EQ(!L().pickerBar.bar->isHidden(), c.bar);
    EXPECT_EQ(!L().yearPickView->isHidden(), c.yearPicker);
    EXPECT_EQ(!L().monthPickView->isHidden(), c.monthPicker);
    // The list, or the empty view when the month asked has no records.
    EXPECT_EQ(!L().jfTableView->isHidden() || !L().noJfView->isHidden(), c.list);
    EXPECT_EQ(screen->yearShow(), c.yearShow);
    EXPECT_EQ(screen->monthShow(), c.monthShow);
    EXPECT_EQ(L().yearLabel->text, c.yearText);
    EXPECT_EQ(L().monthLabel->text, c.monthText);
    EXPECT_EQ(screen->selectedYear(), c.yearText);
    EXPECT_EQ(screen->selectedMonth(), c.monthText);
    // A confirmed change asks again for the shown year and month.
    auto last = http().lastRequest(kPoints);
    // Every case has at least the opening request, so a request always exists, and the last one
    // must match the year and month shown.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->param("year"), c.yearText);
    EXPECT_EQ(last->param("month"), c.monthText);
    nav->pop(false);
  }
}

TEST_F(IntegralViewControllerTest, YearsRunFrom2015ToTheLaterOf2020AndNow) {
  // In 2016 the years run from 2015 to 2020, which is 6 rows. In 2023 they run from 2015 to 2023,
  // which is 9 rows, with 2023 at row 8. The month picker always has 12 rows.
  setToday(2016, 5, 1);
  open();
  EXPECT_EQ(screen->years().front(), "2015");
  EXPECT_EQ(screen->years().back(), "2020");
  EXPECT_EQ(L().yearPickView->numberOfRows(0), 6);
  EXPECT_EQ(L().monthPickView->numberOfRows(0), 12);
  nav->pop(false);
  setToday(2023, 2, 1);
  open();
  EXPECT_EQ(screen->years().size(), 9u);
  EXPECT_EQ(screen->years().back(), "2023");
  EXPECT_EQ(L().yearPickView->titleForRow(8, 0), "2023");
}

TEST_F(IntegralViewControllerTest, ThePersonalPagesPointsEntryOpensIt) {
  auto user = LoginedUser::getLoginedUser();
  user->ownerType = "2";
  auto page = push(std::make_shared<PointsPersonalPage>());
  auto& table = page->userInfoTable;
  ASSERT_TRUE(table);
  // Selecting row 0 of the personal page's table opens the points screen, which is then taken from
  // the top of the stack.
  ASSERT_TRUE(ui::driver::selectRow(table, {0, 0}));
  advance(1);
  screen = std::dynamic_pointer_cast<IntegralViewController>(nav->topViewController());
  ASSERT_TRUE(screen);
  settle();
  // Only one request is made. The total of 135 and the two rows come from a reply that is not
  // queued in this test.
  EXPECT_EQ(http().requestCount(kPoints), 1u);
  EXPECT_EQ(L().jfValueLabel->text, "135");
  EXPECT_EQ(rows(), (std::vector<std::string>{"每日登录|2026-11-03 08:15:30|+10",
                                              "兑换礼品|2026-11-20 12:00:00|-5"}));
}

}  // namespace
}  // namespace ql
