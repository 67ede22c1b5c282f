#pragma once
// An older record of a hot topic. Kept as a plain record: the hot-topics page lists column
// records, and nothing in the app makes one of these.
#include <chrono>
#include <optional>
#include <string>

namespace ql {

struct HotPost {
  std::optional<std::string> hotPostId;
  std::optional<std::string> title;
  std::optional<std::string> desc;
  std::optional<std::string> image;
  std::optional<std::string> pushTime;
  std::optional<std::chrono::system_clock::time_point> pushTimeComplete;
  std::optional<std::string> contentType;
};

}  // namespace ql
