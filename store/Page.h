#pragma once
// One page of a conversation's history, newest first, and whether older messages exist.
#include <cstdint>
#include <optional>
#include <vector>

#include "store/MsgDetailItem.h"

namespace ql {

class Page {
 public:
  Page() : Page(0, 20) {}
  explicit Page(uint64_t pageSize) : Page(0, pageSize) {}
  Page(uint64_t index, uint64_t pageSize)
      : pageSize_(pageSize), fetchLimit_(pageSize + 1), fetchOffset_(index * pageSize) {}
  static Page initWith(uint64_t index) { return Page(index, 20); }

  // An empty or missing list leaves the page empty; with more than a page, `hasMore` is set and
  // the extra (oldest) item is dropped.
  void setResult(std::optional<std::vector<MsgDetailItem>> items);

  const std::optional<std::vector<MsgDetailItem>>& result() const { return result_; }
  bool hasMore() const { return hasMore_; }
  uint64_t pageSize() const { return pageSize_; }
  uint64_t fetchLimit() const { return fetchLimit_; }
  uint64_t fetchOffset() const { return fetchOffset_; }

 private:
  std::optional<std::vector<MsgDetailItem>> result_;
  bool hasMore_ = false;
  uint64_t pageSize_;
  uint64_t fetchLimit_;
  uint64_t fetchOffset_;
};

}  // namespace ql
