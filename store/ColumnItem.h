#pragma once
// A portal column: one content item of a typed channel (banners, pictures, content lists,
// partners ...). The store keeps 24 of its fields; the other six live in memory only.
#include <cstdint>
#include <optional>
#include <string>

namespace ql {

struct ColumnItem {
  std::optional<std::string> columnId;
  int32_t columnType = 0;             // 1409 banner, 1410 alert picture, 1411 start-up picture, ...
  std::optional<std::string> picUrl;  // also the picture's key in the image cache
  std::optional<std::string> title;
  std::optional<std::string> remark;
  int32_t needToken = 0;
  int32_t channerPlace = 0;
  int32_t orderNum = 0;
  std::optional<std::string> content;
  std::optional<std::string> thirdPartUrl;
  int32_t status = 0;                      // 0 fresh, 1 about to be reloaded
  std::optional<std::string> publishTime;  // the server's text, sorted as text
  int32_t clickedCount = 0;
  std::optional<std::string> source;
  std::optional<std::string> sourceAuthor;
  std::optional<std::string> accountId;  // set by the store only
  std::optional<std::string> nickname;
  std::optional<std::string> appPic;
  std::optional<std::string> hashCode;
  std::optional<std::string> detailIntro;
  std::optional<std::string> moduleId;
  std::optional<std::string> cpId;
  int32_t cpType = 0;
  std::optional<std::string> downloadUrl;
  // Not stored.
  std::optional<std::string> contentUrl;
  std::optional<std::string> creationTime;
  std::optional<std::string> modifyTime;
  std::optional<std::string> typeName;
  std::optional<std::string> startTime;
  std::optional<std::string> endTime;
};

}  // namespace ql
