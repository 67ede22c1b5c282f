#pragma once
// Points records: insert-only, read by user and time range.
#include <vector>

#include "store/BaseDao.h"
#include "store/IntegralItem.h"

namespace ql {

class IntegralDao : public BaseDao {
 public:
  static bool addIntegralItem(const IntegralItem& item);
  // All in one transaction; NO for an empty list.
  static bool addIntegralItemBatch(const std::vector<IntegralItem>& items);
  // Records strictly between the two dates, in store order.
  static std::vector<IntegralItem> findAllByCreationTime(const Text& userId, TimePoint beginDate,
                                                         TimePoint endDate);

 private:
  static void insert(const IntegralItem& item);
};

}  // namespace ql
