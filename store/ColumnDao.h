#pragma once
// The portal's column lists, per account (banners and pictures for everyone), with the one
// background save of the store: whole lists written on the second connection.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/BaseDao.h"
#include "store/ColumnItem.h"

namespace ql {

class ColumnDao : public BaseDao {
 public:
  static constexpr const char* kNobody = "00000000000000000000000000000000";
  // The logged-in account id, or 32 zeros when nobody is logged in.
  static std::string currentAccountId();

  // Answers at once: NO for an empty list, else YES. The items, under the current account and
  // with status 0, replace their stored rows in one background transaction; `done` then runs on
  // the main loop with whether it was saved. Reads before that may see the old rows.
  static bool addColumnItemBatch2(std::vector<ColumnItem> items,
                                  std::function<void(bool)> done = {});
  static bool addColumnItem2(const ColumnItem& item, std::function<void(bool)> done = {});
  // Banners and pictures: each stored (committing), then stale ones removed (pending).
  static bool addColumnItemBatch(const std::vector<ColumnItem>& items);
  static bool addColumnItem(const ColumnItem& item);
  static bool updateClickedCountBatch(const std::vector<ColumnItem>& items);
  static bool updateClickedCount(const Text& columnId, int32_t count);
  static bool updateColumnStatusByType(const std::vector<std::string>& types, int32_t status);
  static bool updateColumnStatusById(const Text& columnId, int32_t status);

  // Removers do not commit.
  static bool removeColumnItem(bool evictPictures, const Text& columnId);
  static bool removeColumnItemBatch(const std::vector<std::string>& columnIds);
  static bool removeColumnItemByTypes(const std::vector<std::string>& types);

  static std::optional<ColumnItem> findColumnById(const Text& columnId);
  static std::vector<ColumnItem> findAllColumns();
  static std::vector<ColumnItem> findBannersAndAlertImg();
  static std::map<std::string, std::vector<ColumnItem>> findColumnType2Columns(
      const std::vector<std::string>& types);
  static std::map<std::string, std::string> findColumnType2PublishTime(
      const std::vector<std::string>& types);
  static std::map<std::string, std::string> findColumnType2PublishNum(
      const std::vector<std::string>& types);
  static std::vector<std::string> findColumnTypeByStatus(int32_t status);

  // A type code text read as a number, as the platform's intValue reads it (0 without digits).
  static int32_t typeValue(const std::string& type);

 private:
  static bool saveInBackground(const std::vector<ColumnItem>& items);
  static std::vector<ColumnItem> columns(const char* sql, const std::function<void(Query&)>& bind);
};

}  // namespace ql
