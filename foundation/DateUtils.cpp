/*
 * Converts between time points, epoch-millisecond JSON values and text, and breaks time points
 * into calendar fields, all through ICU. Each format or parse call builds a new strict Gregorian
 * formatter in a fixed POSIX locale, in either UTC or the device profile's time zone, so the
 * output does not follow the device locale. The relative texts compare a date with now(), the main
 * loop's clock, broken down in the local zone. Day arithmetic goes through text: a date is
 * formatted to its day and parsed back to get that day's midnight.
 */
#include "foundation/DateUtils.h"

#include <fmt/format.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "foundation/StringUtils.h"
#include "platform/device/Device.h"

namespace ql {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

enum class Zone { Local, Utc };

// ICU's UDate is milliseconds held in a double, so any microseconds become its fraction: 1500
// microseconds past the epoch gives 1.5.
UDate toUDate(TimePoint t) {
  // Floored, so an instant just before a second (or a day) before 1970 stays in it.
  return static_cast<double>(
             std::chrono::floor<std::chrono::microseconds>(t.time_since_epoch()).count()) /
         1000.0;
}

TimePoint fromUDate(UDate ms) {
  // Whole milliseconds first: scaling the double itself to nanoseconds loses up to half a
  // microsecond on dates far from 1970.
  return TimePoint(milliseconds(std::llround(ms)));
}

// The caller owns the returned zone; adoptTimeZone and the GregorianCalendar constructor take
// ownership of it.
icu::TimeZone* makeZone(Zone zone) {
  if (zone == Zone::Utc) return icu::TimeZone::createTimeZone("UTC");
  return icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(platform::Device::current().timeZone));
}

// Gregorian, ASCII digits, strict: the same text whatever the device locale.
std::unique_ptr<icu::SimpleDateFormat> formatter(const std::string& pattern, Zone zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                   icu::Locale("en_US_POSIX"), status);
  // A bad pattern yields no formatter, so format returns empty text and parse returns none.
  if (U_FAILURE(status)) return nullptr;
  f->adoptTimeZone(makeZone(zone));
  f->setLenient(false);
  return f;
}

std::string format(TimePoint t, const std::string& pattern, Zone zone) {
  auto f = formatter(pattern, zone);
  if (!f) return {};
  icu::UnicodeString out;
  f->format(toUDate(t), out);
  std::string text;
  out.toUTF8String(text);
  return text;
}

std::optional<TimePoint> parse(const std::string& text, const std::string& pattern, Zone zone) {
  auto f = formatter(pattern, zone);
  if (!f) return std::nullopt;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition pos(0);
  UDate d = f->parse(input, pos);
  // The whole text must be consumed: any characters left after a valid match make the parse fail.
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
  return fromUDate(d);
}

struct Breakdown {
  int year, month, day, hour, minute, second, dayOfYear, weekday;
};

Breakdown breakdown(TimePoint t, Zone zone = Zone::Local) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar cal(makeZone(zone), status);
  cal.setTime(toUDate(t), status);
  auto get = [&](UCalendarDateFields f) { return cal.get(f, status); };
  // ICU counts months from 0, hence the +1; the day of the week runs from 1 for Sunday to 7, which
  // matches the order of getWeekDay's names.
  return {get(UCAL_EXTENDED_YEAR), get(UCAL_MONTH) + 1,  get(UCAL_DATE),
          get(UCAL_HOUR_OF_DAY),   get(UCAL_MINUTE),     get(UCAL_SECOND),
          get(UCAL_DAY_OF_YEAR),   get(UCAL_DAY_OF_WEEK)};
}

int64_t wholeSeconds(TimePoint t) {
  return duration_cast<seconds>(t.time_since_epoch()).count();  // truncates toward zero
}

milliseconds localOffset(TimePoint t) {
  std::unique_ptr<icu::TimeZone> zone(makeZone(Zone::Local));
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone->getOffset(toUDate(t), false, raw, dst, status);
  if (U_FAILURE(status)) return milliseconds(0);
  // Raw offset plus daylight offset at the given instant; an ICU error gives 0, which leaves times
  // unshifted.
  return milliseconds(static_cast<int64_t>(raw) + dst);
}

TimePoint midnight(TimePoint t, Zone zone) {
  // Formatting to the day and parsing back gives 00:00 of that day in the zone; if the parse
  // fails, the time is returned unchanged.
  auto day = parse(format(t, "yyyy-MM-dd", zone), "yyyy-MM-dd", zone);
  return day.value_or(t);
}

}  // namespace

TimePoint DateUtils::now() { return platform::MainLoop::main().now(); }

double DateUtils::getTimeInterval(const Json& value) {
  std::string text = StringUtils::toString(value);
  // strtoll reads leading digits and stops at the first other character, then integer division
  // drops the milliseconds toward zero: "1500" gives 1, "-1500" gives -1, and text with no number
  // gives 0.
  long long ms = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<double>(ms / 1000);
}

TimePoint DateUtils::toDate(const Json& value) {
  // Whole seconds only: the milliseconds dropped by getTimeInterval are lost here as well.
  return TimePoint(seconds(static_cast<int64_t>(getTimeInterval(value))));
}

std::optional<TimePoint> DateUtils::string2Date(const std::string& text,
                                                const std::string& format) {
  return parse(text, format, Zone::Local);
}

std::optional<TimePoint> DateUtils::string2DateUTC(const std::string& text,
                                                   const std::string& format) {
  return parse(text, format, Zone::Utc);
}

std::string DateUtils::toMillis(TimePoint date) {
  return std::to_string(duration_cast<milliseconds>(date.time_since_epoch()).count());
}
std::string DateUtils::currentTimeMillis() { return toMillis(now()); }
std::string DateUtils::getCurrentTime() { return toMillis(now()); }

std::string DateUtils::date2StringByDay(TimePoint date) {
  return format(date, "yyyy-MM-dd", Zone::Utc);
}
std::string DateUtils::getUTCHour(TimePoint date) { return format(date, "HH", Zone::Utc); }
std::string DateUtils::date2StringBySecond(TimePoint date) {
  return format(date, "yyyy-MM-dd HH:mm:ss", Zone::Utc);
}
std::string DateUtils::date2StringByFormat(TimePoint date, const std::string& pattern) {
  return format(date, pattern, Zone::Utc);
}
std::string DateUtils::date2StringByLocalFormat(TimePoint date, const std::string& pattern) {
  return format(date, pattern, Zone::Local);
}
std::string DateUtils::toString(TimePoint date) {
  return format(date, "yyyy-MM-dd HH:mm:ss", Zone::Local);
}

std::string DateUtils::getTimeStrStyle3(TimePoint date) {
  Breakdown b = breakdown(date);
  return fmt::format("{}年{}月{}日 {:02}:{:02}", b.year, b.month, b.day, b.hour, b.minute);
}

std::string DateUtils::getTimeStrStyle4(TimePoint date) {
  Breakdown b = breakdown(date);
  return fmt::format("{}年{}月{}日", b.year, b.month, b.day);
}

std::string DateUtils::getDateStr(TimePoint date) {
  Breakdown b = breakdown(date);
  // Only the year is compared with now: dates in the current year leave the year out.
  if (b.year == breakdown(now()).year) return fmt::format("{}月{}日", b.month, b.day);
  return fmt::format("{}年{}月{}日", b.year, b.month, b.day);
}

std::string DateUtils::getWeekDay(TimePoint date) {
  static const char* const kNames[] = {"星期天", "星期一", "星期二", "星期三",
                                       "星期四", "星期五", "星期六"};
  int w = breakdown(date).weekday;
  // Any weekday number outside 1 to 7 gives empty text.
  return (w >= 1 && w <= 7) ? kNames[w - 1] : "";
}

std::string DateUtils::getTimeStr(TimePoint date) {
  TimePoint current = now();
  // The difference is taken between whole seconds, so two instants in the same second, or any
  // future date, give the "just now" text; 90 s gives 1 minute, and 3599 s gives 59 minutes.
  int64_t d = wholeSeconds(current) - wholeSeconds(date);
  if (d <= 0) return "刚刚";
  if (d < 60) return fmt::format("{}秒前", d);
  if (d < 3600) return fmt::format("{}分钟前", d / 60);
  Breakdown n = breakdown(current), t = breakdown(date);
  // Beyond an hour, the local calendar fields decide. The same year and day of year counts as
  // today; one day earlier in the same year counts as yesterday. The last day of the previous
  // year, seen from the first day of the year, falls to the full form because the years differ.
  if (n.year == t.year && n.dayOfYear == t.dayOfYear) {
    return fmt::format("今天 {}:{:02}", t.hour, t.minute);
  }
  if (n.year == t.year && n.dayOfYear - t.dayOfYear == 1) {
    return fmt::format("昨天 {}:{:02}", t.hour, t.minute);
  }
  if (n.year == t.year) return fmt::format("{}月{}日 {}:{:02}", t.month, t.day, t.hour, t.minute);
  return fmt::format("{}年{}月{}日 {}:{:02}", t.year, t.month, t.day, t.hour, t.minute);
}

std::string DateUtils::getTimeSimpleStr(TimePoint date) {
  Breakdown n = breakdown(now()), t = breakdown(date);
  if (n.year == t.year && n.dayOfYear == t.dayOfYear) {
    return fmt::format("{:02}:{:02}", t.hour, t.minute);
  }
  if (n.year == t.year && n.dayOfYear - t.dayOfYear == 1) {
    return fmt::format("昨天 {:02}:{:02}", t.hour, t.minute);
  }
  if (n.year == t.year) {
    return fmt::format("{:02}-{:02} {:02}:{:02}", t.month, t.day, t.hour, t.minute);
  }
  return fmt::format("{}-{:02}-{:02} {:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute);
}

std::vector<std::string> DateUtils::getDateInfo(TimePoint date) {
  Breakdown n = breakdown(now()), t = breakdown(date);
  if (n.year == t.year && n.dayOfYear == t.dayOfYear) return {"今天"};
  if (n.year == t.year && n.dayOfYear - t.dayOfYear == 1) return {"昨天"};
  // Any other day gives two parts: the day padded to two digits and the month unpadded, so day 5
  // of month 3 gives {"05", "3"}.
  return {fmt::format("{:02}", t.day), fmt::format("{}", t.month)};
}

bool DateUtils::isSameDay(TimePoint a, TimePoint b) {
  Breakdown x = breakdown(a), y = breakdown(b);
  return x.year == y.year && x.month == y.month && x.day == y.day;
}

int32_t DateUtils::differSeconds(TimePoint a, TimePoint b) {
  // Truncated toward zero before taking the magnitude, so the order of a and b does not matter and
  // 1.9 s gives 1; differences of int32 max seconds or more are capped at that value.
  double diff = std::trunc(std::chrono::duration<double>(a - b).count());
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  double magnitude = std::fabs(diff);
  return magnitude >= kMax ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

int32_t DateUtils::getYear(TimePoint date) { return breakdown(date).year; }
int32_t DateUtils::getMonth(TimePoint date) { return breakdown(date).month; }

DateUtils::TimeInfo DateUtils::getTimeInfo(TimePoint date) {
  Breakdown b = breakdown(date);
  return {b.hour, b.minute, b.second};
}

std::string DateUtils::getMonthEndDate(const std::string& text) {
  auto day = parse(text, "yyyy-MM-dd", Zone::Local);
  if (!day) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar cal(makeZone(Zone::Local), status);
  cal.setTime(toUDate(*day), status);
  // getActualMaximum gives the month's real last day, so February in a leap year gives 29.
  int32_t last = cal.getActualMaximum(UCAL_DATE, status);
  cal.set(UCAL_DATE, last);
  UDate end = cal.getTime(status);
  if (U_FAILURE(status)) return {};
  return format(fromUDate(end), "yyyy-MM-dd", Zone::Local);
}

bool DateUtils::isCurrentDay() { return date2StringByDay(getNowDate()) == date2StringByDay(now()); }

TimePoint DateUtils::addDay(TimePoint date, int days) {
  // Counts each day as 86400 seconds added to the local midnight of the date.
  return midnight(date, Zone::Local) + seconds(static_cast<int64_t>(days) * 86400);
}

TimePoint DateUtils::addUTCDay(TimePoint date, int days) {
  return midnight(date, Zone::Utc) + seconds(static_cast<int64_t>(days) * 86400);
}

TimePoint DateUtils::addUTCTime(TimePoint date, double secs) {
  const char* pattern = "yyyy-MM-dd HH:mm:ss";
  // Drops the fraction of a second by formatting to whole seconds in UTC and parsing back, then
  // adds secs: 10.7 s past a minute plus 2.5 gives 12.5 s past it.
  TimePoint whole = parse(format(date, pattern, Zone::Utc), pattern, Zone::Utc).value_or(date);
  return whole + duration_cast<TimePoint::duration>(std::chrono::duration<double>(secs));
}

TimePoint DateUtils::getBeginTimeByDate(TimePoint date) {
  // Appends the start-of-day clock text to the UTC day, so the result is 00:00:00.000 UTC of that
  // day.
  std::string text = StringUtils::merge(date2StringByDay(date), " 00:00:00.000");
  return parse(text, "yyyy-MM-dd HH:mm:ss.SSS", Zone::Utc).value_or(date);
}

TimePoint DateUtils::getEndTimeByDate(TimePoint date) {
  // 86399999 ms is one millisecond short of a day, so the end is 23:59:59.999 UTC of the same day.
  return getBeginTimeByDate(date) + milliseconds(86399999);
}

TimePoint DateUtils::getNowDate() {
  TimePoint current = now();
  // Adds the local offset to the instant, so formatting the result as UTC shows local wall-clock
  // time.
  return current + localOffset(current);
}

// Subtracts the offset in force at the given instant, which reverses getNowDate's shift.
TimePoint DateUtils::getGMTDate(TimePoint date) { return date - localOffset(date); }

}  // namespace ql
