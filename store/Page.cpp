#include "store/Page.h"

namespace ql {

void Page::setResult(std::optional<std::vector<MsgDetailItem>> items) {
  if (!items || items->empty()) return;
  hasMore_ = items->size() > pageSize_;
  if (hasMore_) items->pop_back();
  result_ = std::move(items);
}

}  // namespace ql
