/*
 * Drives the month-fee query screen the way a user would, through its layout. A fixture logs in,
 * sets the clock, pushes the screen and offers helpers to open the month picker, confirm a year
 * row and a month row, and run one query. The tests check which six months the picker offers for a
 * given date and how cancel and confirm shape its next opening. They also cover the guard against
 * querying without a month, the signed request and its green counts, label growth, failure and
 * offline toasts, and page reporting.
 */
#include "subscription/FeeServiceUsingViewController.h"

#include "foundation/NetworkState.h"
#include "foundation/StyleUtil.h"
#include "foundation/Toast.h"
#include "platform/http/HttpTransport.h"
#include "platform/services/Analytics.h"
#include "subscription/FeeServiceUsingViewControllerLayout.h"
#include "subscription/SubscriptionScreenFixture.h"

namespace ql {
namespace {

using Strings = std::vector<std::string>;

class FeeServiceUsingViewControllerTest : public test::SubscriptionScreenFixture {
 protected:
  void SetUp() override {
    SubscriptionScreenFixture::SetUp();
    logIn();
  }
  // Day 15 of the given month becomes today before the push, so the screen builds its month range
  // from that date; the defaults open on December 2026.
  std::shared_ptr<FeeServiceUsingViewController> open(int y = 2026, unsigned m = 12) {
    setToday(y, m, 15);
    screen = push<FeeServiceUsingViewController>();
    return screen;
  }
  FeeServiceUsingViewControllerLayout& L() { return *screen->layout(); }
  std::shared_ptr<ui::PickerView> picker() { return L().monthPicker.picker; }
  void openPicker() {
    ASSERT_TRUE(ui::driver::selectRow(L().searchConditionTable, {0, 0}));
    ASSERT_TRUE(L().monthPicker.isShown());
  }
  // The year is turned first, and only when it differs, because a year turn reloads that year's
  // months and moves to the first row, which would undo a month turned before it.
  void confirm(int yearRow, int monthRow) {
    openPicker();
    if (yearRow != picker()->selectedRow(0)) {
      ASSERT_TRUE(ui::driver::turnPicker(picker(), yearRow));
    }
    ASSERT_TRUE(ui::driver::turnPicker(picker(), monthRow, 1));
    ASSERT_TRUE(ui::driver::tap(L().monthPicker.okBtn));
  }
  // Taps "查询" and waits for what the reply changes.
  void query() {
    // Counting before the tap lets the wait end on this query's own reply rather than an earlier
    // one.
    const size_t before = http().requestCount("/lb/getCalledMinutes.htm");
    ASSERT_TRUE(ui::driver::tap(L().searchBtn));
    ASSERT_TRUE(settleAfter("/lb/getCalledMinutes.htm", before + 1));
  }
  std::shared_ptr<FeeServiceUsingViewController> screen;
};

TEST_F(FeeServiceUsingViewControllerTest, MonthChoiceFollowsTheClock) {
  struct Case {
    unsigned month;
    Strings years, currentMonths;
    int yearRow, monthRow;
  };
  // Each case gives today's month in 2026, the years offered, the current year's months and the
  // rows selected on opening. The offer is six months ending today: in March that is October to
  // December of 2025 plus January to March, so the picker opens on year row 1, month row 2.
  const Case cases[] = {
      {1, {"2025年", "2026年"}, {"1月"}, 1, 0},
      {3, {"2025年", "2026年"}, {"1月", "2月", "3月"}, 1, 2},
      {5, {"2025年", "2026年"}, {"1月", "2月", "3月", "4月", "5月"}, 1, 4},
      {6, {"2026年"}, {"1月", "2月", "3月", "4月", "5月", "6月"}, 0, 5},
      {12, {"2026年"}, {"7月", "8月", "9月", "10月", "11月", "12月"}, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    open(2026, c.month);
    EXPECT_EQ(screen->yearArray(), c.years);
    EXPECT_EQ(screen->monthDictionary().at(c.years.back()), c.currentMonths);
    openPicker();
    EXPECT_EQ(screen->monthArray(), c.currentMonths);
    EXPECT_EQ(picker()->selectedRow(0), c.yearRow);
    EXPECT_EQ(picker()->selectedRow(1), c.monthRow);
    // Popped without animation so the next case opens a fresh screen under its new date.
    nav->pop(false);
  }
  // In January, five of the six months fall in the previous year, August to December.
  open(2026, 1);
  EXPECT_EQ(screen->monthDictionary().at("2025年"),
            (Strings{"8月", "9月", "10月", "11月", "12月"}));
  // Only the month picker (tag 0) is served.
  ui::PickerView other;
  other.setTag(1);
  EXPECT_EQ(screen->numberOfComponents(other), 0);
  EXPECT_EQ(screen->numberOfRows(other, 0), 0);
  EXPECT_EQ(screen->titleForRow(other, 0, 0), "");
}

TEST_F(FeeServiceUsingViewControllerTest, PickerOpensOnTheCurrentMonthUntilAMonthIsConfirmed) {
  open(2026, 3);
  EXPECT_EQ(screen->title(), "业务量查询");
  EXPECT_EQ(L().monthText->placeholder, "请选择月份");
  EXPECT_TRUE(L().monthPicker.bar->isHidden());
  // Turning the year loads its months and goes to the first; "取消" forgets it all.
  openPicker();
  ASSERT_TRUE(ui::driver::turnPicker(picker(), 0));
  EXPECT_EQ(screen->monthArray(), (Strings{"10月", "11月", "12月"}));
  EXPECT_EQ(picker()->selectedRow(1), 0);
  ASSERT_TRUE(ui::driver::tap(L().monthPicker.cancelBtn));
  EXPECT_EQ(L().monthText->text(), "");
  openPicker();
  // After a cancel the picker reopens on today, March 2026: year row 1, month row 2.
  EXPECT_EQ(picker()->selectedRow(0), 1);
  EXPECT_EQ(picker()->selectedRow(1), 2);
  ASSERT_TRUE(ui::driver::tap(L().monthPicker.cancelBtn));

  // Year row 0 is 2025, whose months are October to December, so month row 1 is November.
  confirm(0, 1);
  EXPECT_EQ(L().monthText->text(), "2025年11月");
  EXPECT_EQ(screen->yearString(), "2025年");
  EXPECT_EQ(screen->monthString(), "11月");
  EXPECT_FALSE(L().monthPicker.isShown());
  // After a confirmation it opens as it was left.
  openPicker();
  EXPECT_EQ(picker()->selectedRow(0), 0);
  EXPECT_EQ(picker()->selectedRow(1), 1);
  EXPECT_EQ(picker()->titleForRow(1, 1), "11月");
}

TEST_F(FeeServiceUsingViewControllerTest, QueryNeedsAMonthAndClosesThePickerFirst) {
  open();
  openPicker();
  ASSERT_TRUE(ui::driver::tap(L().searchBtn));
  EXPECT_FALSE(L().monthPicker.isShown());
  EXPECT_EQ(lastToast(), "请选择查询月份");
  EXPECT_EQ(http().requestCount(), 0u);
}

TEST_F(FeeServiceUsingViewControllerTest, SendsTheMonthWithoutUnitsAndShowsTheCountsInGreen) {
  open(2026, 12);
  confirm(0, 4);  // 2026年11月
  query();
  auto r = http().lastRequest("/lb/getCalledMinutes.htm");
  EXPECT_EQ(r->rawBody, "");
  // Everything travels in the query string in this order, with an empty body; year and month lose
  // their 年 and 月.
  ASSERT_EQ(r->query.size(), 4u);
  EXPECT_EQ(r->query[0], (std::pair<std::string, std::string>{"accountId", test::kParentId}));
  EXPECT_EQ(r->query[1].first, "securyKey");
  EXPECT_EQ(r->query[2], (std::pair<std::string, std::string>{"year", "2026"}));
  EXPECT_EQ(r->query[3], (std::pair<std::string, std::string>{"month", "11"}));
  // securyKey must equal the signature of the other three pairs sorted by key (accountId, month,
  // year) under the parent id, and the fake server must accept it.
  EXPECT_EQ(r->query[1].second,
            peer::signatureOf({{"accountId", test::kParentId}, {"month", "11"}, {"year", "2026"}},
                              test::kParentId));
  EXPECT_EQ(r->signature, peer::SignatureOutcome::Accepted);
  // Both the screen's loading flag and the shared loading view are gone once the reply is handled.
  EXPECT_FALSE(screen->isLoading());
  EXPECT_EQ(LoadingView::current(), nullptr);

  auto spansOf = [](const std::shared_ptr<ui::Label>& l) {
    std::vector<std::pair<size_t, size_t>> out;
    for (const auto& s : l->spans) {
      EXPECT_EQ(s.color, ui::Color::green());
      out.emplace_back(s.start, s.length);
    }
    return out;
  };
  EXPECT_EQ(L().resultLabel3->text, "接收到家校互动短信量：32条");
  EXPECT_EQ(L().resultLabel4->text, "接收到平安签到短信量：40条");
  EXPECT_EQ(L().resultLabel5->text, "亲情通话分钟数共100分钟，已使用亲情通话25分钟");
  using Spans = std::vector<std::pair<size_t, size_t>>;
  // Spans count characters: a ten-character caption plus the full-width colon put 32 at index 11,
  // length 2. In label 5 the eight-character lead puts 100 at 8, and 25 lands at 21 after
  // 分钟，已使用亲情通话.
  EXPECT_EQ(spansOf(L().resultLabel3), (Spans{{11, 2}}));
  EXPECT_EQ(spansOf(L().resultLabel5), (Spans{{8, 3}, {21, 2}}));

  // Texts of several digits and a missing count: the spans sit exactly on the inserted values.
  http().replyOnce("POST", "/lb/getCalledMinutes.htm",
                   peer::Reply::success({{"messageTypeSmsCount", "12345"},
                                         {"stakeoutSmsCount", 7},
                                         {"totalFamilyPhoneTime", "1000"}}));
  query();
  EXPECT_EQ(L().resultLabel3->text, "接收到家校互动短信量：12345条");
  EXPECT_EQ(spansOf(L().resultLabel3), (Spans{{11, 5}}));
  // A count sent as a JSON number, 7 here, is shown as its text, one character long.
  EXPECT_EQ(spansOf(L().resultLabel4), (Spans{{11, 1}}));
  EXPECT_EQ(L().resultLabel5->text, "亲情通话分钟数共1000分钟，已使用亲情通话分钟");
  // The missing used minutes leave empty text, yet a zero-length span still marks their place: 8
  // plus four digits plus 分钟，已使用亲情通话 gives 22.
  EXPECT_EQ(spansOf(L().resultLabel5), (Spans{{8, 4}, {22, 0}}));
}

TEST_F(FeeServiceUsingViewControllerTest, LabelFiveGrowsWhenItWraps) {
  open();
  confirm(0, 5);
  query();
  const double oneLine = L().resultLabel5->frame().height();
  // A one-line result is exactly as tall as its text measured at 14 points in a box 355 wide (375
  // less 20) and 667 high.
  EXPECT_EQ(
      oneLine,
      StyleUtil::getTextSize(L().resultLabel5->text, ui::Font::system(14), {375 - 20, 667}).height);
  http().replyOnce("POST", "/lb/getCalledMinutes.htm",
                   peer::Reply::success({{"messageTypeSmsCount", 1},
                                         {"stakeoutSmsCount", 1},
                                         {"totalFamilyPhoneTime", std::string(40, '9')},
                                         {"useredFamilyPhoneTime", std::string(40, '8')}}));
  query();
  // Forty-digit minute counts force a wrap, and the new height is the layout's own measure of the
  // text.
  EXPECT_GT(L().resultLabel5->frame().height(), oneLine);
  EXPECT_EQ(L().resultLabel5->frame().height(),
            FeeServiceUsingViewControllerLayout::calcLableHeight(L().resultLabel5->text, 14));
}

TEST_F(FeeServiceUsingViewControllerTest, FailuresEmptyTheResultsAndSayWhy) {
  open();
  confirm(0, 4);
  query();
  // A good first reply fills the labels, so each failure below has to visibly empty them.
  ASSERT_FALSE(L().resultLabel3->text.empty());
  struct Case {
    const char* what;
    peer::Reply reply;
    const char* toast;
  };
  const Case cases[] = {
      {"refused with message", peer::Reply::failure("本月暂无数据"), "本月暂无数据"},
      // A server's answer shaped like the client's own no-network answer is still a refusal.
      {"answered with an error only", peer::Reply::json({{"error", "维护中"}}), "查询异常，请重试"},
      {"refused, blank message", peer::Reply::failure("  "), "查询异常，请重试"},
      {"success other than 1", peer::Reply::json({{"success", "2"}, {"message", 5}}),
       "查询异常，请重试"},
      {"not JSON", peer::Reply::text("<html>", "text/html"), "查询异常，请重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    http().replyOnce("POST", "/lb/getCalledMinutes.htm", c.reply);
    query();
    // A refusal shows the server's message when it has a non-blank one; every other failing reply
    // gets the generic retry toast.
    EXPECT_EQ(lastToast(), c.toast);
    EXPECT_EQ(L().resultLabel3->text, "");
    EXPECT_EQ(L().resultLabel4->text, "");
    EXPECT_EQ(L().resultLabel5->text, "");
    EXPECT_TRUE(L().resultLabel3->spans.empty());
    EXPECT_EQ(screen->monthString(), "11月");  // kept for another try
  }
  // No network: only the client's own toast.
  const size_t shown = toastTexts().size();
  NetworkState::setNetworkEnabled(false);
  ASSERT_TRUE(ui::driver::tap(L().searchBtn));
  // One loop pass suffices because no request is expected; the toast count proves exactly one new
  // message appeared.
  loop().poll();
  ASSERT_EQ(toastTexts().size(), shown + 1);
  EXPECT_EQ(lastToast(), "没有网络连接，请连接网络");
  NetworkState::setNetworkEnabled(true);
}

TEST_F(FeeServiceUsingViewControllerTest, ReportsThePageAndSendsNothingWithoutAnAccount) {
  // Cleared first so the list holds only this screen's events: one on appearing and one on
  // leaving, both named by the title.
  platform::Analytics::shared().clear();
  open();
  nav->pop(false);
  using E = platform::Analytics::PageEvent;
  EXPECT_EQ(platform::Analytics::shared().pageEvents(),
            (std::vector<E>{{true, "业务量查询"}, {false, "业务量查询"}}));
  // With no logged-in user, the query stops before any request and shows the generic toast.
  LoginedUser::forgetCurrent();
  open();
  confirm(0, 4);
  ASSERT_TRUE(ui::driver::tap(L().searchBtn));
  EXPECT_EQ(lastToast(), "查询异常，请重试");
  EXPECT_EQ(http().requestCount(), 0u);
}

}  // namespace
}  // namespace ql
