#pragma once
// The class circle's records: a circle (a group of users with posts and replies) as its list row
// shows it, and a circle post. No request fills either yet.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace ql {

struct Circle {
  std::optional<std::string> circleId;
  std::optional<std::string> image;  // relative to `imageDomain`
  std::optional<std::string> circleName;
  std::optional<std::string> latestReplayTitle;
  std::optional<std::string> imageDomain;
  bool hasEnter = false;
  std::optional<int64_t> userCount;
  std::optional<int64_t> postCount;
  std::optional<int64_t> todayPostCount;
  // Avatar paths of up to five members, relative to `imageDomain`.
  std::array<std::optional<std::string>, 5> userAvatarUrls;
};

struct LoopItem {
  std::optional<std::string> uuid, userId, classId, userName, content;
  std::optional<std::string> creationTime;
  int32_t type = 0;
  int32_t status = 0;
  int32_t ownerType = 0;
  std::optional<std::string> outTime;
  int32_t likeCount = 0;
  int32_t commentCount = 0;
  bool liked = false;
  bool commented = false;
  std::optional<std::string> pics, picsTip;
  std::vector<Json> praiseArray, commentArray;
};

}  // namespace ql
