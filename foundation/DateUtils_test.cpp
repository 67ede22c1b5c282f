// Dates with the manual clock and the device zone "Asia/Shanghai" (UTC+8, no daylight time).
#include "foundation/DateUtils.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/Json.h"
#include "platform/device/Device.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

using namespace std::chrono;

// A Beijing wall-clock time.
TimePoint bj(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  // The sys_days value is UTC midnight of the date, and the hour is shifted by -8 to turn Beijing
  // wall time into UTC. For example, bj(2026, 9, 1, 7, 0) adds hours(-1) and gives 23:00 UTC on 31
  // August; h = 0 gives hours(-8), which works because durations may be negative.
  return TimePoint(sys_days(year(y) / month(mo) / day(d))) + hours(h - 8) + minutes(mi) +
         seconds(s) + milliseconds(ms);
}
// Adds the 8 hours back so that bj's shift cancels: utc(2026, 8, 31) is UTC midnight. An hour such
// as 23 becomes 31 inside bj, which hours() accepts.
TimePoint utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return bj(y, mo, d, h + 8, mi, s, ms);
}

class DateUtilsTest : public test::Fixture {
 protected:
  // DateUtils::now reads the main loop's clock, so pinning the manual clock makes every relative
  // text deterministic.
  void setNow(TimePoint t) { loop().useManualClock(t); }
};

// Checks each step boundary. A future time (+90 s) still reads "just now". 59 s is the last
// seconds text, 60 s becomes 1 minute, and 3599 s is 59 minutes. From 3600 s on, the text becomes
// "today" with an unpadded hour. Another day of this year drops the year, and another year keeps
// it.
TEST_F(DateUtilsTest, RelativeTimeSteps) {
  setNow(bj(2026, 9, 1, 11, 0, 0));
  TimePoint now = DateUtils::now();
  struct Case {
    TimePoint t;
    const char* text;
  } cases[] = {
      {now, "刚刚"},
      {now + seconds(90), "刚刚"},
      {now - seconds(1), "1秒前"},
      {now - seconds(59), "59秒前"},
      {now - seconds(60), "1分钟前"},
      {now - seconds(3599), "59分钟前"},
      {now - seconds(3600), "今天 10:00"},
      {bj(2026, 9, 1, 9, 5), "今天 9:05"},
      {bj(2026, 9, 1, 0, 0), "今天 0:00"},
      {bj(2026, 8, 31, 23, 40), "昨天 23:40"},
      {bj(2026, 8, 30, 23, 40), "8月30日 23:40"},
      {bj(2026, 3, 3, 9, 5), "3月3日 9:05"},
      {bj(2025, 3, 3, 9, 5), "2025年3月3日 9:05"},
  };
  // Streaming the expected text labels the failing case in the output.
  for (const auto& c : cases) EXPECT_EQ(DateUtils::getTimeStr(c.t), c.text) << c.text;
  // A server timestamp in milliseconds, as text.
  EXPECT_EQ(DateUtils::getTimeStr(Json(DateUtils::toMillis(bj(2026, 9, 1, 9, 5)))), "今天 9:05");
}

// The simple style pads the hour and the day, and drops the "today" prefix. A later date in the
// same year (10-03) still uses the month-day form without a year.
TEST_F(DateUtilsTest, SimpleTimeSteps) {
  setNow(bj(2026, 9, 1, 11, 0, 0));
  struct Case {
    TimePoint t;
    const char* text;
  } cases[] = {
      {bj(2026, 9, 1, 9, 5), "09:05"},
      {bj(2026, 8, 31, 23, 40), "昨天 23:40"},
      {bj(2026, 3, 3, 9, 5), "03-03 09:05"},
      {bj(2026, 10, 3, 9, 5), "10-03 09:05"},
      {bj(2025, 3, 3, 9, 5), "2025-03-03 09:05"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateUtils::getTimeSimpleStr(c.t), c.text) << c.text;
}

// On 1 January, 31 December is the previous calendar day but in another year, so none of the three
// texts says "yesterday", and all of them carry the full date.
TEST_F(DateUtilsTest, YesterdayNeedsTheSameYear) {
  setNow(bj(2027, 1, 1, 9, 30));
  EXPECT_EQ(DateUtils::getTimeStr(bj(2026, 12, 31, 22, 0)), "2026年12月31日 22:00");
  EXPECT_EQ(DateUtils::getTimeSimpleStr(bj(2026, 12, 31, 22, 0)), "2026-12-31 22:00");
  EXPECT_EQ(DateUtils::getDateInfo(bj(2026, 12, 31, 22, 0)),
            (std::vector<std::string>{"31", "12"}));
}

TEST_F(DateUtilsTest, DateInfoWeekdaysAndDateTexts) {
  setNow(bj(2026, 9, 1, 11, 0));
  using V = std::vector<std::string>;
  // getDateInfo pads the day ("05") but not the month ("3"), and never carries a year, even for
  // 2024.
  EXPECT_EQ(DateUtils::getDateInfo(bj(2026, 9, 1, 10, 0)), V{"今天"});
  EXPECT_EQ(DateUtils::getDateInfo(bj(2026, 8, 31, 1, 0)), V{"昨天"});
  EXPECT_EQ(DateUtils::getDateInfo(bj(2024, 3, 5, 1, 0)), (V{"05", "3"}));
  EXPECT_EQ(DateUtils::getDateInfo(bj(2026, 8, 15, 1, 0)), (V{"15", "8"}));

  const char* names[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  // 00:30 in Beijing is still the previous UTC day, so each weekday name must come from local time
  // to match.
  for (int i = 0; i < 7; ++i) {  // 2026-09-06 is a Sunday
    EXPECT_EQ(DateUtils::getWeekDay(bj(2026, 9, 6 + i, 0, 30)), names[i]);
  }
  EXPECT_EQ(DateUtils::getDateStr(bj(2026, 3, 5, 9, 5)), "3月5日");
  EXPECT_EQ(DateUtils::getDateStr(bj(2025, 3, 5, 9, 5)), "2025年3月5日");
  // Style 3 pads the hour and the minute ("09:05"), unlike getTimeStr.
  EXPECT_EQ(DateUtils::getTimeStrStyle3(bj(2025, 3, 5, 9, 5)), "2025年3月5日 09:05");
  EXPECT_EQ(DateUtils::getTimeStrStyle4(Json(DateUtils::toMillis(bj(2025, 3, 5)))), "2025年3月5日");
}

// 07:00 on 1 September in Beijing is 23:00 UTC on 31 August. So the UTC bounds, the UTC day and
// the UTC hour all name 31 August, while the local toString still prints 1 September.
TEST_F(DateUtilsTest, UtcDayBoundsOfAnEarlyLocalDate) {
  // 07:00 in Beijing is 23:00 UTC of the day before.
  TimePoint d = bj(2026, 9, 1, 7, 0);
  EXPECT_EQ(DateUtils::getBeginTimeByDate(d), utc(2026, 8, 31));
  EXPECT_EQ(DateUtils::getEndTimeByDate(d), utc(2026, 8, 31, 23, 59, 59, 999));
  EXPECT_EQ(DateUtils::date2StringByDay(d), "2026-08-31");
  EXPECT_EQ(DateUtils::getUTCHour(d), "23");
  EXPECT_EQ(DateUtils::toString(d), "2026-09-01 07:00:00");
}

TEST_F(DateUtilsTest, WholeSecondsAndDayBoundsAreExactFarFromAndBefore1970) {
  // The fractional nanoseconds are what the truncation to whole seconds must drop.
  TimePoint late = utc(2200, 1, 9, 8, 49, 55) + nanoseconds(123'456'789);
  EXPECT_EQ(DateUtils::addUTCTime(late, 0), utc(2200, 1, 9, 8, 49, 55));
  // The fraction is dropped first and 1.5 s is added after it: 08:49:55 becomes 08:49:56.500.
  EXPECT_EQ(DateUtils::addUTCTime(late, 1.5), utc(2200, 1, 9, 8, 49, 56, 500));
  // A nanosecond before 1970 is still the last second of 1969.
  TimePoint early = utc(1970, 1, 1) - nanoseconds(1);
  EXPECT_EQ(DateUtils::addUTCTime(early, 0), utc(1969, 12, 31, 23, 59, 59));
  EXPECT_EQ(DateUtils::getBeginTimeByDate(early), utc(1969, 12, 31));
  EXPECT_EQ(DateUtils::getEndTimeByDate(early), utc(1969, 12, 31, 23, 59, 59, 999));
}

// At 07:30:15 in Beijing, getNowDate adds 8 hours, so the UTC formatter prints local wall time.
// getGMTDate undoes the shift. The UTC date is still 31 August, so isCurrentDay is false; at 08:00
// in Beijing both dates are 1 September.
TEST_F(DateUtilsTest, ShiftedNowPrintsLocalWallTimeThroughUtcFormatters) {
  setNow(bj(2026, 9, 1, 7, 30, 15));
  EXPECT_EQ(DateUtils::date2StringBySecond(DateUtils::getNowDate()), "2026-09-01 07:30:15");
  EXPECT_EQ(DateUtils::date2StringBySecond(DateUtils::now()), "2026-08-31 23:30:15");
  EXPECT_EQ(DateUtils::getGMTDate(DateUtils::getNowDate()), DateUtils::now());
  EXPECT_FALSE(DateUtils::isCurrentDay());  // local 1 September, UTC still 31 August
  setNow(bj(2026, 9, 1, 8, 0));
  EXPECT_TRUE(DateUtils::isCurrentDay());
}

TEST_F(DateUtilsTest, ParsingIsStrictAndFormattingPinned) {
  // A locale with its own digits proves the formatters keep ASCII digits and the Gregorian
  // calendar.
  platform::Device::current().locale = "ar_EG";  // digits stay ASCII whatever the locale
  // An impossible date, a trailing character and empty text all give no value. The leap day of
  // 2016 parses to local midnight.
  EXPECT_EQ(DateUtils::string2Date("2016-02-30", "yyyy-MM-dd"), std::nullopt);
  EXPECT_EQ(DateUtils::string2Date("2016-02-10x", "yyyy-MM-dd"), std::nullopt);
  EXPECT_EQ(DateUtils::string2Date("", "yyyy-MM-dd"), std::nullopt);
  EXPECT_EQ(DateUtils::string2Date("2016-02-29", "yyyy-MM-dd"), bj(2016, 2, 29));
  EXPECT_EQ(DateUtils::string2DateUTC("2016-02-10 12:00:01", "yyyy-MM-dd HH:mm:ss"),
            utc(2016, 2, 10, 12, 0, 1));
  EXPECT_EQ(DateUtils::date2StringByFormat(utc(2016, 2, 10, 12, 0, 1), "yyyy/MM/dd HH:mm"),
            "2016/02/10 12:00");

  // The month's end follows leap years: February 2016 ends on the 29th and February 2015 on the
  // 28th. Month 13 does not parse and yields "".
  EXPECT_EQ(DateUtils::getMonthEndDate("2016-02-10"), "2016-02-29");
  EXPECT_EQ(DateUtils::getMonthEndDate("2015-02-10"), "2015-02-28");
  EXPECT_EQ(DateUtils::getMonthEndDate("2016-12-01"), "2016-12-31");
  EXPECT_EQ(DateUtils::getMonthEndDate("2016-13-01"), "");
}

TEST_F(DateUtilsTest, TimestampsAndMillis) {
  // The conversion truncates toward zero: 1999 ms gives 1, -1500 ms gives -1 and not -2, and text
  // that is not a number gives 0. A numeric Json works the same way.
  EXPECT_EQ(DateUtils::getTimeInterval("1999"), 1);
  EXPECT_EQ(DateUtils::getTimeInterval("-1500"), -1);
  EXPECT_EQ(DateUtils::getTimeInterval("abc"), 0);
  EXPECT_EQ(DateUtils::getTimeInterval(Json(1500999)), 1500);
  // toDate also drops the sub-second part: 1500999 ms becomes exactly 1500 s.
  EXPECT_EQ(DateUtils::toDate("1500999"), TimePoint(seconds(1500)));
  EXPECT_EQ(DateUtils::toMillis(TimePoint(milliseconds(1472688000123))), "1472688000123");
  setNow(bj(2026, 9, 1, 8, 0));
  // 08:00 in Beijing is 00:00 UTC on 1 September, so this is that instant in milliseconds.
  // getCurrentTime must return the same text.
  EXPECT_EQ(DateUtils::currentTimeMillis(), "1788220800000");
  EXPECT_EQ(DateUtils::getCurrentTime(), DateUtils::currentTimeMillis());
}

TEST_F(DateUtilsTest, ArithmeticAndCalendarQuestions) {
  TimePoint d = bj(2026, 9, 1, 15, 20, 30, 500);
  // addDay snaps to local midnight before adding days, so 15:20:30.500 becomes midnight of 31
  // August or of 1 September.
  EXPECT_EQ(DateUtils::addDay(d, -1), bj(2026, 8, 31));
  EXPECT_EQ(DateUtils::addDay(d, 0), bj(2026, 9, 1));
  // 15:20 in Beijing is 07:20 UTC on 1 September. Snapping to UTC midnight and adding one day
  // gives UTC midnight of 2 September.
  EXPECT_EQ(DateUtils::addUTCDay(d, 1), utc(2026, 9, 2));
  // The 500 ms are dropped, then 10 s are added.
  EXPECT_EQ(DateUtils::addUTCTime(d, 10), bj(2026, 9, 1, 15, 20, 40));
  setNow(d);
  EXPECT_EQ(DateUtils::addDay(2), bj(2026, 9, 3));

  EXPECT_TRUE(DateUtils::isSameDay(bj(2026, 9, 1, 0, 0), bj(2026, 9, 1, 23, 59)));
  EXPECT_FALSE(DateUtils::isSameDay(bj(2026, 9, 1, 0, 0), bj(2026, 8, 31, 23, 59)));
  EXPECT_TRUE(DateUtils::before(bj(2026, 9, 1), bj(2026, 9, 2)));
  // 00:30 on 1 January in Beijing is 16:30 UTC on 31 December 2025, so the year and the month must
  // come from local time.
  EXPECT_EQ(DateUtils::getYear(bj(2026, 1, 1, 0, 30)), 2026);  // 2025 in UTC
  EXPECT_EQ(DateUtils::getMonth(bj(2026, 1, 1, 0, 30)), 1);
  auto info = DateUtils::getTimeInfo(d);
  EXPECT_EQ(std::tie(info.hour, info.minute, info.second), std::make_tuple(15, 20, 30));

  // 90700 ms is 90.7 s, truncated to 90 in either order.
  TimePoint a = bj(2026, 9, 1, 0, 0, 0), b = a + milliseconds(90700);
  EXPECT_EQ(DateUtils::differSeconds(a, b), 90);
  EXPECT_EQ(DateUtils::differSeconds(b, a), 90);
  // 100 years is about 3.15e9 seconds, beyond INT32_MAX (about 2.15e9), so both orders saturate.
  TimePoint far = a + hours(24 * 365 * 100);
  EXPECT_EQ(DateUtils::differSeconds(a, far), INT32_MAX);
  EXPECT_EQ(DateUtils::differSeconds(far, a), INT32_MAX);
}

}  // namespace
}  // namespace ql
