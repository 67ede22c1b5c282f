/*
 * Builds an Extend from one JSON entry. Each text field is read with StringUtils::memberText under
 * its key, and userCount goes through StringUtils::toInteger.
 */
#include "portal/Extend.h"

#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql {

Extend Extend::fromJson(const Json& entry) {
  Extend e;
  if (!entry.is_object()) return e;
  auto text = [&entry](const char* key) { return StringUtils::memberText(entry, key); };
  e.extendId = text("id");
  e.name = text("name");
  e.beginTime = text("beginTime");
  e.endTime = text("endTime");
  e.sponsorId = text("sponsorId");
  e.sponsorName = text("sponsorName");
  e.extendUrl = text("url");
  e.picUrl = text("picUrl");
  e.regionId = text("regionId");
  // An absent userCount is passed to toInteger as a null Json.
  e.extendUserCount = StringUtils::toInteger(entry.value("userCount", Json()));
  return e;
}

}  // namespace ql
