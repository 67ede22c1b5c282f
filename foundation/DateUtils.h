#pragma once
// Dates: parsing and formatting, server timestamps, the relative time texts of lists and chats,
// day bounds for store queries and simple arithmetic. "Now" is the main loop's clock and the
// local zone is the device profile's. Which operations work in UTC and which in local time is
// in the contract (see each one). Formatters are Gregorian with ASCII digits whatever the
// device locale, and parsing is strict. Stateless and thread safe.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "platform/loop/MainLoop.h"

namespace ql {

using platform::TimePoint;

class DateUtils {
 public:
  struct TimeInfo {
    int hour = 0;
    int minute = 0;
    int second = 0;
  };

  // Server timestamps: milliseconds as text (or a number). Seconds, truncated toward zero.
  static double getTimeInterval(const Json& value);
  static TimePoint toDate(const Json& value);
  static std::optional<TimePoint> string2Date(const std::string& text, const std::string& format);
  static std::optional<TimePoint> string2DateUTC(const std::string& text,
                                                 const std::string& format);
  static std::string toMillis(TimePoint date);
  static std::string currentTimeMillis();
  static std::string getCurrentTime();

  // UTC formatting.
  static std::string date2StringByDay(TimePoint date);     // yyyy-MM-dd
  static std::string getUTCHour(TimePoint date);           // HH
  static std::string date2StringBySecond(TimePoint date);  // yyyy-MM-dd HH:mm:ss
  static std::string date2StringByFormat(TimePoint date, const std::string& format);
  // Local formatting.
  static std::string toString(TimePoint date);  // yyyy-MM-dd HH:mm:ss
  static std::string date2StringByLocalFormat(TimePoint date, const std::string& format);
  static std::string getTimeStrStyle3(TimePoint date);  // 2016年3月5日 09:05
  static std::string getTimeStrStyle3(const Json& value) { return getTimeStrStyle3(toDate(value)); }
  static std::string getTimeStrStyle4(TimePoint date);  // 2016年3月5日
  static std::string getTimeStrStyle4(const Json& value) { return getTimeStrStyle4(toDate(value)); }
  // Without the year within the current year.
  static std::string getDateStr(TimePoint date);
  static std::string getDateStr(const Json& value) { return getDateStr(toDate(value)); }
  static std::string getWeekDay(TimePoint date);  // "星期天", "星期一" ... "星期六"

  // Relative texts (local time).
  static std::string getTimeStr(TimePoint date);
  static std::string getTimeStr(const Json& value) { return getTimeStr(toDate(value)); }
  static std::string getTimeSimpleStr(TimePoint date);
  // ["今天"], ["昨天"], or [two-digit day, month without a leading zero].
  static std::vector<std::string> getDateInfo(TimePoint date);
  static std::vector<std::string> getDateInfo(const Json& value) {
    return getDateInfo(toDate(value));
  }

  // Calendar questions (local time).
  static bool isSameDay(TimePoint a, TimePoint b);
  static bool before(TimePoint a, TimePoint b) { return a < b; }
  // |a - b| in whole seconds, saturating at the 32-bit range; symmetric.
  static int32_t differSeconds(TimePoint a, TimePoint b);
  static int32_t getYear(TimePoint date);
  static int32_t getMonth(TimePoint date);
  static TimeInfo getTimeInfo(TimePoint date);
  // The month's last day of a local "yyyy-MM-dd" as "yyyy-MM-dd"; "" when it does not parse.
  static std::string getMonthEndDate(const std::string& text);
  // Whether the local date and the UTC date coincide now.
  static bool isCurrentDay();

  // Arithmetic and day bounds.
  static TimePoint addDay(TimePoint date, int days);     // local midnight + n x 86400 s
  static TimePoint addUTCDay(TimePoint date, int days);  // UTC midnight + n x 86400 s
  static TimePoint addDay(int days) { return addDay(now(), days); }
  static TimePoint addUTCTime(TimePoint date, double seconds);  // whole seconds + seconds
  static TimePoint getBeginTimeByDate(TimePoint date);          // first millisecond of the UTC day
  static TimePoint getEndTimeByDate(TimePoint date);            // last millisecond of the UTC day
  // Now moved forward by the local offset from GMT, so the UTC formatters print local wall time.
  static TimePoint getNowDate();
  static TimePoint getGMTDate(TimePoint date);  // minus the offset in force at the date

  static TimePoint now();
};

}  // namespace ql
