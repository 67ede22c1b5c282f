#include "platform/log/LogMask.h"

#include <algorithm>
#include <iterator>

#include "platform/Json.h"

namespace ql::platform {
namespace {

// Names whose values name no person. A name missing here only costs a masked value in the log;
// a name added here must never carry a phone number, a name, typed text or a secret.
constexpr std::string_view kShownNames[] = {
    // platform and versions
    "appPlatform", "appVersion", "platformType", "platform", "version", "fromAndroid", "fromClient",
    "portaltype",
    // paging and times
    "pageIndex", "pageSize", "pageNo", "num", "firstLoad", "loadNextDay", "beginLoadTime",
    "lastRefreshTime", "endDateStr", "year", "time", "timeout",
    // kinds and flags
    "type", "msgType", "receiverType", "fromUserType", "ownerType", "userType", "roleType",
    "groupType", "loginType", "columnType", "columnTypesStr", "serviceType", "openType", "pushType",
    "canUseType", "appPage", "channelPlace", "dayOfWeek", "section", "navigation", "docTitle",
    "needInviteInfo", "isInvite", "isSendSelf", "isSaveTemplateStr", "isClassChargeTeacherStr",
    "isCourseChargeTeacherStr", "isGradeChargeTeacherStr", "conFamilyGroup", "uploadName", "kind",
    "page",
    // counts
    "imgNum", "videoNum", "count",
    // the server's own ids and codes
    "id", "ids", "uuid", "accountId", "accountIds", "userId", "topUserId", "replyUserId",
    "receiverIdsStr", "classId", "classIdsStr", "className", "schoolId", "gradeId", "regionId",
    "areacode", "messageId", "logId", "topId", "groupId", "objectId", "cpId", "exCpUsageId",
    "serviceId", "subjectId", "examId", "moduleId", "moudleId", "module", "resourceid",
    "bossProduct", "scriptMd5", "cmArrayStr"};

Json masked(const Json& value, bool shown) {
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [name, member] : value.items()) {
      out[name] = masked(member, LogMask::isShown(name));
    }
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& item : value) out.push_back(masked(item, shown));
    return out;
  }
  if (shown || value.is_null() ||
      (value.is_string() && value.get_ref<const std::string&>().empty()))
    return value;
  return std::string(LogMask::kMask);
}

// "a=1&b&c=" with each present value masked unless its name is shown.
std::string maskedPairs(std::string_view pairs) {
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t amp = std::min(pairs.find('&', pos), pairs.size());
    std::string_view pair = pairs.substr(pos, amp - pos);
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq + 1 == pair.size() ||
        LogMask::isShown(pair.substr(0, eq))) {
      out += pair;
    } else {
      out += pair.substr(0, eq + 1);
      out += LogMask::kMask;
    }
    if (amp == pairs.size()) break;
    out += '&';
    pos = amp + 1;
  }
  return out;
}

}  // namespace

bool LogMask::isShown(std::string_view name) {
  // A form's nested name ("params[userId]") is judged by its innermost part.
  if (name.ends_with(']')) {
    const size_t open = name.rfind('[');
    if (open != std::string_view::npos) name = name.substr(open + 1, name.size() - open - 2);
  }
  return std::find(std::begin(kShownNames), std::end(kShownNames), name) != std::end(kShownNames);
}

std::string LogMask::url(std::string_view address) {
  const size_t query = address.find('?');
  if (query == std::string_view::npos) return std::string(address);
  const size_t end = std::min(address.find('#', query), address.size());
  std::string out(address.substr(0, query + 1));
  out += maskedPairs(address.substr(query + 1, end - query - 1));
  out += address.substr(end);
  return out;
}

std::string LogMask::form(std::string_view body) { return maskedPairs(body); }

Json LogMask::params(const Json& params) { return masked(params, false); }

std::string LogMask::text(std::string_view value) {
  return value.empty() ? std::string() : std::string(kMask);
}

}  // namespace ql::platform
