#pragma once
// One operator activity of the activity list ("流量大派送"), as the portal lists it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/JsonFwd.h"

namespace ql {

struct Extend {
  std::optional<std::string> extendId, name, beginTime, endTime, sponsorId, sponsorName, extendUrl,
      picUrl, regionId;
  int64_t extendUserCount = 0;

  // From one entry of "clientActivityarray"; a non-object gives an empty record.
  static Extend fromJson(const Json& entry);
};

}  // namespace ql
