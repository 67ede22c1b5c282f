/*
 * Stores portal columns in the "Column" table and reads them back as ColumnItem lists. Writers on
 * the main connection run inside BaseDao's writing(), call willChange() and, apart from the
 * removers, commit; the removers leave their deletes pending. Batch saves from addColumnItemBatch2
 * run instead on the background connection in one transaction, and their result is reported on the
 * main loop. Per-account reads bind the id from currentAccountId(), while findAllColumns and the
 * banner query read rows of every account. Removals that evict cached pictures read the pic_url
 * keys before deleting the rows that hold them.
 */
#include "store/ColumnDao.h"

#include <cstdlib>
#include <set>

#include "foundation/Validators.h"
#include "platform/loop/MainLoop.h"
#include "platform/services/ImageCache.h"
#include "store/CurrentAccount.h"

namespace ql {

namespace {

// Column order shared by the insert, bindColumn's bind order and readColumn's indexes; adding or
// moving a column means changing all three together.
#define QL_COLUMN_COLUMNS                                                                  \
  "\"column_id\", \"column_type\", \"pic_url\", \"title\", \"remark\", \"need_token\", "   \
  "\"channer_place\", \"order_num\", \"content\", \"third_part_url\", \"status\", "        \
  "\"publish_time\", \"clicked_count\", \"source\", \"source_author\", \"account_id\", "   \
  "\"nickname\", \"app_pic\", \"hash_code\", \"detail_intro\", \"module_id\", \"cp_id\", " \
  "\"cp_type\", \"download_url\""
#define QL_SELECT "SELECT " QL_COLUMN_COLUMNS " FROM \"Column\" "

// One placeholder for each of the 24 columns.
constexpr const char* kInsert = "INSERT INTO \"Column\" (" QL_COLUMN_COLUMNS
                                ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kDeleteOfAccount =
    "DELETE FROM \"Column\" WHERE \"column_id\" IS ? AND \"account_id\" IS ?";
constexpr const char* kPicturesById = "SELECT \"pic_url\" FROM \"Column\" WHERE \"column_id\" IS ?";
constexpr const char* kDeleteById = "DELETE FROM \"Column\" WHERE \"column_id\" IS ?";
// The id list is bound as one JSON array and unpacked by json_each, so any number of ids uses a
// single statement.
constexpr const char* kPicturesByIds =
    "SELECT \"pic_url\" FROM \"Column\" WHERE \"column_id\" IN (SELECT value FROM json_each(?))";
constexpr const char* kDeleteByIds =
    "DELETE FROM \"Column\" WHERE \"column_id\" IN (SELECT value FROM json_each(?))";
constexpr const char* kDeleteTypeOfAccount =
    "DELETE FROM \"Column\" WHERE \"column_type\" = ? AND \"account_id\" IS ?";
constexpr const char* kSetClicked =
    "UPDATE \"Column\" SET \"clicked_count\" = ? WHERE \"column_id\" IS ?";
constexpr const char* kSetStatusByTypes =
    "UPDATE \"Column\" SET \"status\" = ? WHERE \"column_type\" IN "
    "(SELECT value FROM json_each(?))";
// Only the first row with the id changes, even when that id is stored under more than one account.
constexpr const char* kSetStatusById =
    "UPDATE \"Column\" SET \"status\" = ? WHERE \"Z_PK\" = "
    "(SELECT \"Z_PK\" FROM \"Column\" WHERE \"column_id\" IS ? LIMIT 1)";
constexpr const char* kFindById =
    QL_SELECT "WHERE \"column_id\" IS ? AND \"account_id\" IS ? LIMIT 1";
constexpr const char* kAll = QL_SELECT "ORDER BY \"order_num\" ASC, \"Z_PK\" ASC";
// No account filter: banners, alert pictures and start-up pictures are read across all accounts.
constexpr const char* kBanners = QL_SELECT "WHERE \"column_type\" IN (1409, 1410, 1411)";
constexpr const char* kTypeByOrder = QL_SELECT
    "WHERE \"column_type\" = ? AND \"account_id\" IS ? "
    "ORDER BY \"order_num\" ASC, \"Z_PK\" ASC";
constexpr const char* kTypeByPublish = QL_SELECT
    "WHERE \"column_type\" = ? AND \"account_id\" IS ? "
    "ORDER BY \"publish_time\" DESC, \"Z_PK\" ASC";
constexpr const char* kCountOfType =
    "SELECT count(*) FROM \"Column\" WHERE \"column_type\" = ? AND \"account_id\" IS ?";
constexpr const char* kTypesByStatus =
    "SELECT \"column_type\" FROM \"Column\" WHERE \"status\" = ? AND \"account_id\" IS ? "
    "ORDER BY \"Z_PK\"";

#undef QL_COLUMN_COLUMNS
#undef QL_SELECT

// These two types list the newest publish time first, the others follow order_num. publish_time is
// text, so the order follows text comparison.
bool sortsByPublishTime(int32_t type) { return type == 1414 || type == 1425; }

// Status and account id come from the parameters rather than the item, so the background save can
// force status 0 and the single add can substitute an empty account.
void bindColumn(BaseDao::Query& q, const ColumnItem& item, const BaseDao::Text& accountId,
                int32_t status) {
  q.bind(item.columnId)
      .bind(item.columnType)
      .bind(item.picUrl)
      .bind(item.title)
      .bind(item.remark)
      .bind(item.needToken)
      .bind(item.channerPlace)
      .bind(item.orderNum)
      .bind(item.content)
      .bind(item.thirdPartUrl)
      .bind(status)
      .bind(item.publishTime)
      .bind(item.clickedCount)
      .bind(item.source)
      .bind(item.sourceAuthor)
      .bind(accountId)
      .bind(item.nickname)
      .bind(item.appPic)
      .bind(item.hashCode)
      .bind(item.detailIntro)
      .bind(item.moduleId)
      .bind(item.cpId)
      .bind(item.cpType)
      .bind(item.downloadUrl);
}

ColumnItem readColumn(const BaseDao::Query& q) {
  ColumnItem item;
  item.columnId = q.text(0);
  item.columnType = q.int32(1);
  item.picUrl = q.text(2);
  item.title = q.text(3);
  item.remark = q.text(4);
  item.needToken = q.int32(5);
  item.channerPlace = q.int32(6);
  item.orderNum = q.int32(7);
  item.content = q.text(8);
  item.thirdPartUrl = q.text(9);
  item.status = q.int32(10);
  item.publishTime = q.text(11);
  item.clickedCount = q.int32(12);
  item.source = q.text(13);
  item.sourceAuthor = q.text(14);
  item.accountId = q.text(15);
  item.nickname = q.text(16);
  item.appPic = q.text(17);
  item.hashCode = q.text(18);
  item.detailIntro = q.text(19);
  item.moduleId = q.text(20);
  item.cpId = q.text(21);
  item.cpType = q.int32(22);
  item.downloadUrl = q.text(23);
  return item;
}

// Gathers every non-null key first, then removes each from the image cache; the true flag asks for
// the disk copy to go as well.
void evict(BaseDao::Query& pictures) {
  std::vector<std::string> keys;
  while (pictures.next()) {
    if (auto key = pictures.text(0)) keys.push_back(std::move(*key));
  }
  for (const auto& key : keys) platform::ImageCache::shared().removeImage(key, true);
}

}  // namespace

// Logged-out rows still get the fixed kNobody id, so per-account filters match them.
std::string ColumnDao::currentAccountId() {
  return CurrentAccount::loggedInAccountId().value_or(kNobody);
}

// strtol reads only leading digits: "1414" gives 1414, "14x" gives 14, "abc" gives 0.
int32_t ColumnDao::typeValue(const std::string& type) {
  return static_cast<int32_t>(std::strtol(type.c_str(), nullptr, 10));
}

// Runs on the background thread and holds the background lock for the whole transaction; without a
// background database it returns false before writing anything.
bool ColumnDao::saveInBackground(const std::vector<ColumnItem>& items) {
  auto& objectStore = store();
  auto lock = objectStore.lockBackground();
  auto* db = objectStore.backgroundDatabase();
  if (!db) return false;
  try {
    // IMMEDIATE takes the write lock at the start, so a removal still pending on the main
    // connection is settled before these rows go in.
    db->exec("BEGIN IMMEDIATE");
    for (const auto& item : items) {
      // Items without an id are skipped silently, so a batch made only of them still reports
      // success.
      if (Validators::isEmpty(item.columnId)) continue;
      // Each item replaces only its own account's rows with that id; rows of other accounts stay.
      Query(objectStore.backgroundStatement(kDeleteOfAccount))
          .bind(item.columnId)
          .bind(item.accountId)
          .run();
      Query insert(objectStore.backgroundStatement(kInsert));
      // Status is always stored as 0 here, whatever the item holds.
      bindColumn(insert, item, item.accountId, 0);
      insert.run();
    }
    db->exec("COMMIT");
    return true;
  } catch (const std::exception& e) {
    QL_LOGE("saving columns in the background failed: {}", e.what());
    // A failing rollback is swallowed, so the caller still gets false.
    try {
      db->exec("ROLLBACK");
    } catch (const std::exception&) {
    }
    return false;
  }
}

// The items move into a shared vector so the background task can read them after this returns; the
// saved flag is shared by the background task and the completion.
bool ColumnDao::addColumnItemBatch2(std::vector<ColumnItem> items, std::function<void(bool)> done) {
  if (items.empty()) return false;
  const std::string account = currentAccountId();
  // Every item is stamped with the current account, replacing any id it carried.
  for (auto& item : items) item.accountId = account;
  auto batch = std::make_shared<std::vector<ColumnItem>>(std::move(items));
  auto saved = std::make_shared<bool>(false);
  platform::dispatchGlobal([batch, saved] { *saved = saveInBackground(*batch); },
                           [saved, done = std::move(done)] {
                             if (done) done(*saved);
                           });
  return true;
}

bool ColumnDao::addColumnItem2(const ColumnItem& item, std::function<void(bool)> done) {
  // Checked here because the batch path would skip the empty id and still report success.
  if (Validators::isEmpty(item.columnId)) return false;
  return addColumnItemBatch2({item}, std::move(done));
}

bool ColumnDao::addColumnItem(const ColumnItem& item) {
  if (Validators::isEmpty(item.columnId)) return false;
  // Deletes every row with this id, of any account, without evicting its picture, before the new
  // row is inserted.
  removeColumnItem(false, item.columnId);
  return writing("addColumnItem", false, [&] {
    store().willChange();
    Query insert(kInsert);
    // Keeps the item's own status; an item without an account is stored under the empty account.
    bindColumn(insert, item, item.accountId.value_or(""), item.status);
    insert.run();
    return store().commit();
  });
}

// Each item is committed on its own by addColumnItem. Then every stored banner-type row whose id
// is not in this batch is removed with its picture. Example: with A, B and C stored, a batch of A
// and B leaves C stale, so C's pic_url is evicted and its row deleted, pending.
bool ColumnDao::addColumnItemBatch(const std::vector<ColumnItem>& items) {
  if (items.empty()) return false;
  std::set<std::string> fresh;
  for (const auto& item : items) {
    // Items without an id still go to addColumnItem, which refuses them.
    if (item.columnId) fresh.insert(*item.columnId);
    addColumnItem(item);
  }
  std::set<std::string> stale;
  for (const auto& stored : findBannersAndAlertImg()) {
    if (stored.columnId && !fresh.count(*stored.columnId)) stale.insert(*stored.columnId);
  }
  for (const auto& id : stale) removeColumnItem(true, id);
  return true;
}

bool ColumnDao::updateClickedCountBatch(const std::vector<ColumnItem>& items) {
  if (items.empty()) return false;
  return writing("updateClickedCountBatch", false, [&] {
    store().willChange();
    for (const auto& item : items) {
      Query(kSetClicked).bind(item.clickedCount).bind(item.columnId).run();
    }
    return store().commit();
  });
}

bool ColumnDao::updateClickedCount(const Text& columnId, int32_t count) {
  return writing("updateClickedCount", false, [&] {
    store().willChange();
    Query(kSetClicked).bind(count).bind(columnId).run();
    return store().commit();
  });
}

// A type text without leading digits becomes code 0.
bool ColumnDao::updateColumnStatusByType(const std::vector<std::string>& types, int32_t status) {
  std::vector<int32_t> codes;
  for (const auto& type : types) codes.push_back(typeValue(type));
  return writing("updateColumnStatusByType", false, [&] {
    store().willChange();
    Query(kSetStatusByTypes).bind(status).bindList(codes).run();
    return store().commit();
  });
}

bool ColumnDao::updateColumnStatusById(const Text& columnId, int32_t status) {
  return writing("updateColumnStatusById", false, [&] {
    store().willChange();
    int changed = Query(kSetStatusById).bind(status).bind(columnId).run();
    // False when no row has the id, even if the commit succeeded.
    return store().commit() && changed > 0;
  });
}

bool ColumnDao::removeColumnItem(bool evictPictures, const Text& columnId) {
  // Never commits; the deletion stays pending in the store.
  return writing("removeColumnItem", true, [&] {
    if (evictPictures) {
      Query pictures(kPicturesById);
      pictures.bind(columnId);
      // Pictures are read before the delete, while their rows still exist.
      evict(pictures);
    }
    store().willChange();
    Query(kDeleteById).bind(columnId).run();
    return true;
  });
}

bool ColumnDao::removeColumnItemBatch(const std::vector<std::string>& columnIds) {
  // An empty list succeeds without touching the store or the cache.
  if (columnIds.empty()) return true;
  return writing("removeColumnItemBatch", true, [&] {
    {
      Query pictures(kPicturesByIds);
      pictures.bindList(columnIds);
      evict(pictures);
    }
    store().willChange();
    Query(kDeleteByIds).bindList(columnIds).run();
    return true;
  });
}

// Only the current account's rows go; the same types under other accounts remain.
bool ColumnDao::removeColumnItemByTypes(const std::vector<std::string>& types) {
  const std::string account = currentAccountId();
  return writing("removeColumnItemByTypes", true, [&] {
    store().willChange();
    for (const auto& type : types) {
      Query(kDeleteTypeOfAccount).bind(typeValue(type)).bind(account).run();
    }
    return true;
  });
}

// Rows come back in query order; the empty vector is the fallback handed to reading.
std::vector<ColumnItem> ColumnDao::columns(const char* sql,
                                           const std::function<void(Query&)>& bind) {
  return reading("columns", std::vector<ColumnItem>(), [&] {
    std::vector<ColumnItem> items;
    Query q(sql);
    bind(q);
    while (q.next()) items.push_back(readColumn(q));
    return items;
  });
}

// Scoped to the current account; of several matching rows, the first the query returns.
std::optional<ColumnItem> ColumnDao::findColumnById(const Text& columnId) {
  const std::string account = currentAccountId();
  auto found = columns(kFindById, [&](Query& q) { q.bind(columnId).bind(account); });
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<ColumnItem> ColumnDao::findAllColumns() {
  return columns(kAll, [](Query&) {});
}

std::vector<ColumnItem> ColumnDao::findBannersAndAlertImg() {
  return columns(kBanners, [](Query&) {});
}

// Every requested type gets a key, with an empty list when it has no rows. Rows repeating an id
// already taken are dropped, so the first in sort order wins: with x1 stored at order 1 and again
// at order 0, the order-0 row is kept.
std::map<std::string, std::vector<ColumnItem>> ColumnDao::findColumnType2Columns(
    const std::vector<std::string>& types) {
  const std::string account = currentAccountId();
  std::map<std::string, std::vector<ColumnItem>> result;
  for (const auto& type : types) {
    int32_t code = typeValue(type);
    auto rows = columns(sortsByPublishTime(code) ? kTypeByPublish : kTypeByOrder,
                        [&](Query& q) { q.bind(code).bind(account); });
    std::set<std::string> seen;
    std::vector<ColumnItem> list;
    for (auto& row : rows) {
      if (row.columnId && !seen.insert(*row.columnId).second) continue;
      list.push_back(std::move(row));
    }
    result[type] = std::move(list);
  }
  return result;
}

// Takes the newest row of each type by publish_time; types without rows, or whose newest row has
// no publish time, are left out. The key is rebuilt from the stored code, so "1414" maps back to
// "1414".
std::map<std::string, std::string> ColumnDao::findColumnType2PublishTime(
    const std::vector<std::string>& types) {
  const std::string account = currentAccountId();
  std::map<std::string, std::string> result;
  for (const auto& type : types) {
    int32_t code = typeValue(type);
    auto rows = columns(kTypeByPublish, [&](Query& q) { q.bind(code).bind(account); });
    if (rows.empty() || !rows.front().publishTime) continue;
    result[std::to_string(rows.front().columnType)] = *rows.front().publishTime;
  }
  return result;
}

// Counts rows, repeated ids included, and gives "0" for a type without rows; the keys are the
// caller's texts.
std::map<std::string, std::string> ColumnDao::findColumnType2PublishNum(
    const std::vector<std::string>& types) {
  const std::string account = currentAccountId();
  std::map<std::string, std::string> result;
  for (const auto& type : types) {
    int64_t count = reading("findColumnType2PublishNum", int64_t{0}, [&] {
      Query q(kCountOfType);
      q.bind(typeValue(type)).bind(account);
      return q.next() ? q.integer(0).value_or(0) : int64_t{0};
    });
    result[type] = std::to_string(count);
  }
  return result;
}

// Distinct codes as decimal text, in the order of their first stored row: rows of 1414 saved
// before rows of 1412 put 1414 first.
std::vector<std::string> ColumnDao::findColumnTypeByStatus(int32_t status) {
  const std::string account = currentAccountId();
  return reading("findColumnTypeByStatus", std::vector<std::string>(), [&] {
    std::vector<std::string> types;
    std::set<int32_t> seen;
    Query q(kTypesByStatus);
    q.bind(status).bind(account);
    while (q.next()) {
      int32_t type = q.int32(0);
      if (seen.insert(type).second) types.push_back(std::to_string(type));
    }
    return types;
  });
}

}  // namespace ql
