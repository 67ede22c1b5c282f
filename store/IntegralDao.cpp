/*
 * Writes Integral rows and reads one user's rows inside a time window. Adds run in writing() and
 * commit once per call, whether one item or a batch, while insert only binds and runs the
 * statement. Reads return rows in insertion order by Z_PK.
 */
#include "store/IntegralDao.h"

namespace ql {

namespace {

constexpr const char* kInsert =
    "INSERT INTO \"Integral\" (\"user_id\", \"creation_time\", \"reason\", \"type\", \"score\", "
    "\"total_score\") VALUES (?,?,?,?,?,?)";
// Both bounds are exclusive: a row stamped exactly at beginDate or endDate is not returned.
constexpr const char* kBetween =
    "SELECT \"user_id\", \"creation_time\", \"reason\", \"type\", \"score\", \"total_score\" "
    "FROM \"Integral\" WHERE \"user_id\" IS ? AND \"creation_time\" > ? AND "
    "\"creation_time\" < ? ORDER BY \"Z_PK\"";

}  // namespace

// Opens no transaction and does not commit; callers wrap it in writing() and commit.
void IntegralDao::insert(const IntegralItem& item) {
  Query(kInsert)
      .bind(item.userId)
      .bind(item.creationTime)
      .bind(item.reason)
      .bind(item.type)
      .bind(item.score)
      .bind(item.totalScore)
      .run();
}

bool IntegralDao::addIntegralItem(const IntegralItem& item) {
  return writing("addIntegralItem", false, [&] {
    store().willChange();
    insert(item);
    return store().commit();
  });
}

// An empty batch returns false without writing; otherwise all items share one commit.
bool IntegralDao::addIntegralItemBatch(const std::vector<IntegralItem>& items) {
  if (items.empty()) return false;
  return writing("addIntegralItemBatch", false, [&] {
    store().willChange();
    for (const auto& item : items) insert(item);
    return store().commit();
  });
}

std::vector<IntegralItem> IntegralDao::findAllByCreationTime(const Text& userId,
                                                             TimePoint beginDate,
                                                             TimePoint endDate) {
  // Score and total score are read back as text, not numbers.
  return reading("findAllByCreationTime", std::vector<IntegralItem>(), [&] {
    std::vector<IntegralItem> items;
    Query q(kBetween);
    q.bind(userId).bind(beginDate).bind(endDate);
    while (q.next()) {
      IntegralItem item;
      item.userId = q.text(0);
      item.creationTime = q.time(1);
      item.reason = q.text(2);
      item.type = q.int32(3);
      item.score = q.text(4);
      item.totalScore = q.text(5);
      items.push_back(std::move(item));
    }
    return items;
  });
}

}  // namespace ql
