// The runner's portal-data jobs: 2 (banners and pictures), 4 (the home column list) and
// 6 (click counts).
#include <memory>
#include <set>

#include "foundation/ServerReply.h"
#include "foundation/SimpleTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuAppUtils.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "portal/AsyncUtil.h"
#include "portal/ColumnReplies.h"
#include "portal/ColumnTask.h"
#include "store/BaseDao.h"
#include "store/ColumnDao.h"

namespace ql {
namespace {

// Builds the JSON array of type strings that both column requests send.
Json typesJson(const std::vector<std::string>& types) {
  Json list = Json::array();
  for (const auto& type : types) list.push_back(type);
  return list;
}

// A reply made for one account must not be stored under another: a login, logout or switch
// while it travelled drops it (its rows stay marked, and the new account's own run refetches).
bool sameAccount(const std::string& asked, const char* what) {
  if (ColumnDao::currentAccountId() == asked) return true;
  QL_LOGD("{} answered after the account changed; dropped", what);
  return false;
}

}  // namespace

const std::vector<std::string>& AsyncUtil::columnListTypes() {
  // A function-local static built on first use. Its order is the order that `staleTypes` keeps and
  // the requests send.
  static const std::vector<std::string> types = {"1412", "1413", "1414", "1416", "1422", "1425"};
  return types;
}

// --- job 2: banners, the alert picture and the start-up picture --------------------------------

void AsyncUtil::performColumnSetUpAction() {
  std::make_shared<SimpleTask>()->getColumnList([](bool ok, std::optional<Json> reply) {
    // Only an accepted reply with a "columnList" array of objects goes on. Anything else keeps the
    // stored banners and posts nothing.
    if (!ServerReply::accepted(ok, reply)) return;
    auto elements = ColumnReplies::objects(*reply, "columnList");
    if (!elements) return;
    // A missing prefix becomes empty text, which each banner receives as is.
    const std::string prefix = StringUtils::memberText(*reply, "prefix").value_or("");

    const std::vector<ColumnItem> stored = ColumnDao::findBannersAndAlertImg();
    std::set<std::optional<std::string>> storedIds;
    for (const auto& row : stored) storedIds.insert(row.columnId);
    std::vector<ColumnItem> fresh;
    // `changed` becomes true when a stored id's fingerprint differs, when the list lengths differ,
    // or when a reply id is not stored. Once it is true the comparisons stop, but every element is
    // still converted so that the whole list is saved.
    bool changed = false;
    for (const Json* element : *elements) {
      ColumnItem item = ColumnReplies::banner(*element, prefix);
      if (!changed) {
        // Fingerprints compare as texts; two absent ones are equal.
        for (const auto& row : stored) {
          if (row.columnId == item.columnId && row.hashCode != item.hashCode) {
            changed = true;
            break;
          }
        }
        // For example, 8 stored rows against 7 in the reply set `changed` on the first element,
        // even when every fingerprint matches.
        if (!changed && stored.size() != elements->size()) changed = true;
      }
      if (!storedIds.count(item.columnId)) changed = true;
      fresh.push_back(std::move(item));
    }
    // An empty reply list never enters the loop, so `changed` stays false and the stored banners
    // stay. A failed batch save also posts nothing.
    if (!changed || !ColumnDao::addColumnItemBatch(fresh)) return;
    // The pruning of stale banners is pending: the new list reaches the file before anyone hears.
    BaseDao::commit();
    TavuAppUtils::postNotificationName(kRefreshBannerList);
  });
}

// --- job 4: the home column list ---------------------------------------------------------------

std::vector<std::string> AsyncUtil::staleTypes(
    const std::vector<std::string>& types, const std::map<std::string, std::string>& localTimes,
    const std::map<std::string, std::string>& localCounts, const Json& type2TimeArray) {
  std::vector<std::string> stale;
  for (const auto& type : types) {
    std::optional<std::string> localTime;
    // No entry means no local time, and that alone makes the type stale.
    if (auto t = localTimes.find(type); t != localTimes.end()) localTime = t->second;
    int64_t localCount = 0;
    if (auto n = localCounts.find(type); n != localCounts.end()) {
      // Counts are stored as text and read as integers. A missing entry counts as 0.
      localCount = StringUtils::toInteger(Json(n->second));
    }
    std::optional<std::string> serverTime;
    int64_t serverCount = 0;
    if (type2TimeArray.is_array()) {
      for (const auto& element : type2TimeArray) {
        if (StringUtils::memberText(element, "type") != type) continue;
        serverTime = StringUtils::memberText(element, "time");
        auto num = element.find("num");
        if (num != element.end() && !num->is_null()) serverCount = StringUtils::toInteger(*num);
        // Only the first element naming the type is read.
        break;
      }
    }
    // Worked cases: local "t1" with no server time and equal counts is fresh; a missing local time
    // is stale whatever the server says; a type absent from the server's list is stale when its
    // local count is not 0.
    const bool isStale = (localTime && serverTime && *localTime != *serverTime) || !localTime ||
                         localCount != serverCount;
    // The linear search keeps each type once, even when `types` repeats it.
    if (isStale && std::find(stale.begin(), stale.end(), type) == stale.end()) {
      stale.push_back(type);
    }
  }
  return stale;
}

void AsyncUtil::performColumnListAction() {
  const auto& types = columnListTypes();
  const std::string account = ColumnDao::currentAccountId();
  // Local times and counts are read before the request and moved into the callback, so the
  // comparison uses the state as it was when the job was asked.
  auto localTimes = ColumnDao::findColumnType2PublishTime(types);
  auto localCounts = ColumnDao::findColumnType2PublishNum(types);
  std::make_shared<ColumnTask>()->getLastestPublishTime(
      typesJson(types), [account, localTimes = std::move(localTimes),
                         localCounts = std::move(localCounts)](bool ok, std::optional<Json> reply) {
        if (!ServerReply::accepted(ok, reply) || !sameAccount(account, "publish times")) return;
        auto list = reply->find("type2TimeArray");
        if (list == reply->end() || !list->is_array()) return;
        // Compares over `columnListTypes()` again, which is the same list that `types` held.
        auto stale = staleTypes(columnListTypes(), localTimes, localCounts, *list);
        // Only stale types go to the second request. With nothing stale there is no list request
        // and no notification.
        if (!stale.empty()) sharedInstance().updateColumnList(stale);
      });
}

void AsyncUtil::updateColumnList(const std::vector<std::string>& types) {
  // Rows are marked refreshing before the request. A refusal, a dropped reply or a damaged package
  // leaves that mark on the requested types.
  ColumnDao::updateColumnStatusByType(types, ColumnTypes::kStatusRefreshing);
  // The rows stored per type before the fetch, kept so that ids the new list drops can be found.
  auto stored = ColumnDao::findColumnType2Columns(types);
  const std::string account = ColumnDao::currentAccountId();
  std::make_shared<ColumnTask>()->getColumnListByTypes(
      typesJson(types), 0,
      [account, stored = std::move(stored)](bool ok, std::optional<Json> reply) {
        if (!ServerReply::accepted(ok, reply) || !sameAccount(account, "column list")) return;
        auto packages = ColumnReplies::objects(*reply, "columnPackageArray");
        if (!packages) return;
        // "refresh_column_list" comes once, after every save of this run has committed: one
        // count for the run itself and one per background save.
        auto outstanding = std::make_shared<int>(1);
        // The notification is posted whatever each save reports, because the save's flag is
        // ignored.
        auto finishOne = [outstanding] {
          if (--*outstanding == 0) TavuAppUtils::postNotificationName(kRefreshColumnList);
        };
        std::vector<std::string> removals;
        for (const Json* package : *packages) {
          auto type = StringUtils::memberText(*package, "columnType");
          auto array = package->find("columnArray");
          // A damaged package removes nothing: only a present, empty list empties a type.
          if (!type || array == package->end() || !array->is_array()) continue;
          // Type 1425 is emptied only by a present, empty list. The whole type is removed and
          // committed right away.
          if (*type == "1425" && array->empty()) {
            ColumnDao::removeColumnItemByTypes({*type});
            BaseDao::commit();
          }
          std::vector<ColumnItem> items;
          std::set<std::string> ids;
          // `position` counts only object elements, so a skipped non-object leaves no gap in the
          // order.
          int position = 0;
          for (const auto& element : *array) {
            if (!element.is_object()) continue;
            items.push_back(
                ColumnReplies::column(element, ColumnDao::typeValue(*type), position++));
            if (items.back().columnId) ids.insert(*items.back().columnId);
          }
          // Stored ids missing from the new list are gathered across all packages and removed in
          // one batch.
          if (auto rows = stored.find(*type); rows != stored.end()) {
            for (const auto& row : rows->second) {
              if (row.columnId && !ids.count(*row.columnId)) removals.push_back(*row.columnId);
            }
          }
          // A type whose list holds no objects saves nothing and adds no count.
          if (items.empty()) continue;
          // Counted before the save starts, so a save that finishes at once cannot bring the count
          // to zero early.
          ++*outstanding;
          ColumnDao::addColumnItemBatch2(std::move(items), [finishOne](bool) { finishOne(); });
        }
        if (!removals.empty()) {
          ColumnDao::removeColumnItemBatch(removals);
          BaseDao::commit();
        }
        // Drops the run's own count. The notification comes here if no save is pending, and
        // otherwise from the last save's callback.
        finishOne();
      });
}

// --- job 6: click counts -----------------------------------------------------------------------

void AsyncUtil::performClickCountAction() {
  // Asks for the click counts of two types, 1422 first. Nothing is posted.
  std::make_shared<ColumnTask>()->updateStoredClickCounts(Json::array({"1422", "1412"}));
}

}  // namespace ql
