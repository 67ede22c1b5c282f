#pragma once
// Extra information of a chat message (cards, documents, mentions). Nothing fills it yet; it is
// kept for the record's shape.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ql {

struct MsgExtInfo {
  std::optional<std::string> name, picsTip, sTitle, sIcon, publicId, cName, cBrief, docName,
      docSize, docId, cIcon, smark, sName, sHead;
  int64_t len = 0;
  int64_t isCancel = 0;
  int64_t docType = 0;
  int32_t needBack = 0;
  int32_t isAt = 0;
  std::vector<std::string> atIds;

  bool isEmpty() const { return !name && len == 0 && !picsTip; }
};

}  // namespace ql
