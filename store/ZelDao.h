#pragma once
// Partner-chance records: insert-only, looked up by user and UTC day.
#include "store/BaseDao.h"
#include "store/ZelItem.h"

namespace ql {

class ZelDao : public BaseDao {
 public:
  static bool addZelItem(const ZelItem& item);
  // The user's first record of the UTC day of `day` (bounds excluded); an item with every field
  // absent when there is none.
  static ZelItem findByCreationTime(const Text& userId, TimePoint day);
};

}  // namespace ql
