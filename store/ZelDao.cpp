/*
 * Stores partner-chance records by plain insert and reads back one per user and UTC day.
 */
#include "store/ZelDao.h"

#include "foundation/DateUtils.h"

namespace ql {

namespace {

constexpr const char* kInsert =
    "INSERT INTO \"Zel\" (\"uuid\", \"user_id\", \"type\", \"creation_time\") VALUES (?,?,?,?)";
// IS also matches a NULL user id. The strict bounds exclude a record stamped exactly at either day
// bound, and ORDER BY "Z_PK" picks the earliest inserted row, not the earliest time.
constexpr const char* kOfDay =
    "SELECT \"uuid\", \"user_id\", \"type\", \"creation_time\" FROM \"Zel\" WHERE "
    "\"user_id\" IS ? AND \"creation_time\" > ? AND \"creation_time\" < ? ORDER BY \"Z_PK\" "
    "LIMIT 1";

}  // namespace

bool ZelDao::addZelItem(const ZelItem& item) {
  return writing("addZelItem", false, [&] {
    store().willChange();
    Query(kInsert).bind(item.uuid).bind(item.userId).bind(item.type).bind(item.creationTime).run();
    return store().commit();
  });
}

ZelItem ZelDao::findByCreationTime(const Text& userId, TimePoint day) {
  return reading("findByCreationTime", ZelItem(), [&] {
    ZelItem item;
    Query q(kOfDay);
    q.bind(userId).bind(DateUtils::getBeginTimeByDate(day)).bind(DateUtils::getEndTimeByDate(day));
    // With no row, every field stays absent.
    if (q.next()) {
      item.uuid = q.text(0);
      item.userId = q.text(1);
      item.type = q.integer(2);
      item.creationTime = q.time(3);
    }
    return item;
  });
}

}  // namespace ql
