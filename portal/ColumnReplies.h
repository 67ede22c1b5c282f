#pragma once
// The portal's column type codes and row statuses, and the one reader per reply family that turns
// one reply element into a `ColumnItem`. Each request family names the fields differently; the
// readers never set `accountId` (the store stamps it) and never crash on a mistyped member: an
// integer reads the text form of the value, a text takes the text form, and an absent text stays
// absent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "store/ColumnItem.h"

namespace ql {

struct ColumnTypes {
  static constexpr int32_t kBanner = 1409;
  static constexpr int32_t kAlertPicture = 1410;
  static constexpr int32_t kStartPicture = 1411;
  static constexpr int32_t kSyncPreview = 1412;    // "同步预习"
  static constexpr int32_t kClassTest = 1413;      // "随堂测试"
  static constexpr int32_t kHotTopics = 1414;      // news ticker and the hot-topics page
  static constexpr int32_t kPartner = 1415;        // partners of the study page
  static constexpr int32_t kGradedReading = 1416;  // "分级阅读"
  static constexpr int32_t kFeature = 1422;        // "独家策划"
  static constexpr int32_t kBottomAdvert = 1425;
  static constexpr int32_t kActivity = 6501;

  // Row status: stored from a reply, or marked for refresh until the new list replaces it.
  static constexpr int32_t kStatusStored = 0;
  static constexpr int32_t kStatusRefreshing = 1;
};

class ColumnReplies {
 public:
  // Banner family (short keys); `picUrl` is the reply's "prefix", "/" and the element's "p".
  static ColumnItem banner(const Json& element, const std::string& prefix);
  // The activity tab's banners: the banner family with "cc", "sTime" and "eTime".
  static ColumnItem activityBanner(const Json& element, const std::string& prefix);
  // Column family: an element of a package's "columnArray", its type from the package and its
  // position in the array (type 1414 orders by position, not by its "orderNum").
  static ColumnItem column(const Json& element, int32_t type, int position);
  static ColumnItem hotTopic(const Json& element);
  static ColumnItem partner(const Json& element);
  static ColumnItem activityColumn(const Json& element);
  static ColumnItem clickCount(const Json& element);

  // The elements of a reply list that are objects, in order; none when `list` is not a list.
  static std::optional<std::vector<const Json*>> objects(const Json& reply, const char* key);

  // Picture-base rule: "" for an absent or empty value; a value holding "http://" or "https://"
  // anywhere stays; anything else is appended to the picture base with no separator.
  static std::string picture(const std::optional<std::string>& value);
  // "introPics" of a column element: its "pic1" and "pic2" that are present, joined with ",".
  static std::optional<std::string> appPic(const Json& element);
};

}  // namespace ql
