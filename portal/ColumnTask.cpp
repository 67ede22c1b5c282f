/*
 * Builds the portal's column requests to the application server and hands each completion on to
 * the caller. Lists, publish times, click counts and the partner list go through postAddress, with
 * every parameter in the address query and no body. The click upload and the two usage records
 * send form bodies, and the usage ones go through signedBody. Account id and region are read from
 * the login record at call time, and the two background posts drop their replies.
 */
#include "portal/ColumnTask.h"

#include <utility>

#include "foundation/KeyUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Utf16.h"
#include "foundation/Validators.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "platform/loop/MainLoop.h"
#include "portal/ColumnReplies.h"
#include "store/ColumnDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

using Pairs = TavuApiHttpUrlString::QueryPairs;

// An address-style request: the query in the address, no form body, no signature.
void postAddress(const std::string& path, const Pairs& pairs, HttpRequest::Completion callback) {
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::urlWithQuery(path, pairs), std::nullopt,
      [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
        // An empty completion is skipped, so a caller may pass none.
        if (callback) callback(ok, std::move(reply));
      });
}

// A form post whose reply nobody reads, built and sent from the background pool.
void postInBackground(const char* path, Json body) {
  // Capturing the bare pointer holds because both callers pass the class's path constants, string
  // literals that outlive the queued task.
  platform::dispatchGlobal([path, body = std::move(body)] {
    HttpRequest::sharedHttpRequest().post(path, body, [](bool, std::optional<Json>) {});
  });
}

std::string loggedInAccountId() {
  // Gives "" for a visitor, a missing record or a missing account id.
  auto user = LoginedUser::isLogined() ? LoginedUser::getLoginedUser() : nullptr;
  return user ? user->accountId.value_or("") : "";
}

}  // namespace

// Each element is written through StringUtils::toString, so ["1412", 1413] becomes "1412,1413"; a
// non-array or an empty array gives "".
std::string ColumnTask::typesText(const Json& types) {
  std::string out;
  if (!types.is_array()) return out;
  bool first = true;
  for (const auto& type : types) {
    if (!first) out += ",";
    out += StringUtils::toString(type);
    first = false;
  }
  return out;
}

std::string ColumnTask::regionPrefix(const Text& regionId) {
  // Validators::isEmpty also counts a blank region such as " " as empty, which then takes the
  // configured default.
  std::string region = Validators::isEmpty(regionId)
                           ? platform::Config::shared().string("defaultRegionCode")
                           : *regionId;
  // "430211" becomes "4302"; "43" stays whole.
  return Utf16::prefix(region, 4);
}

void ColumnTask::getColumnListByTypes(const Json& types, int num, Callback callback) {
  std::string accountId, regionId;
  // A visitor sends both keys with empty values; the default region only fills in for a logged-in
  // user.
  if (LoginedUser::isLogined()) {
    auto user = LoginedUser::getLoginedUser();
    accountId = user->accountId.value_or("");
    regionId = regionPrefix(user->regionId);
  }
  postAddress(kColumnsPath,
              {{"accountId", accountId},
               {"regionId", regionId},
               {"num", std::to_string(num)},
               {"platformType", platformType()},
               {"columnTypesStr", typesText(types)}},
              std::move(callback));
}

// pageIndex is 64-bit, so an index such as 4000000000 is sent in full; the type is always the hot
// topics code.
void ColumnTask::getColumnList1414(int pageSize, uint64_t pageIndex, Callback callback) {
  postAddress(kColumnsByPagePath,
              {{"accountId", loggedInAccountId()},
               {"pageSize", std::to_string(pageSize)},
               {"pageIndex", std::to_string(pageIndex)},
               {"columnTypesStr", std::to_string(ColumnTypes::kHotTopics)}},
              std::move(callback));
}

void ColumnTask::getLastestPublishTime(const Json& types, Callback callback) {
  postAddress(kPublishTimePath, {{"columnTypesStr", typesText(types)}}, std::move(callback));
}

void ColumnTask::getClickedCount(const Json& types, Callback callback) {
  postAddress(kClickedCountPath, {{"columnTypesStr", typesText(types)}}, std::move(callback));
}

void ColumnTask::updateStoredClickCounts(const Json& types, std::function<void()> stored) {
  getClickedCount(types, [stored = std::move(stored)](bool ok, std::optional<Json> reply) {
    // A rejected reply, or one without a "result" array, writes nothing and never runs `stored`.
    if (!ServerReply::accepted(ok, reply)) return;
    auto elements = ColumnReplies::objects(*reply, "result");
    if (!elements) return;
    std::vector<ColumnItem> counts;
    for (const Json* element : *elements) counts.push_back(ColumnReplies::clickCount(*element));
    ColumnDao::updateClickedCountBatch(counts);
    if (stored) stored();
  });
}

void ColumnTask::addClickedCount(const Text& columnId) {
  // Absent and blank ids, such as " \n", return before anything is queued.
  if (Validators::isEmpty(columnId)) return;
  // Written by the JSON library: an id holding a quote or a backslash stays inside its string.
  Json clicks = Json::array({Json{{"id", *columnId}, {"count", 1}}});
  // The server gets the array as JSON text in a single form field.
  postInBackground(kAddClickPath, Json{{"cmArrayStr", clicks.dump()}});
}

void ColumnTask::getLbFeeServiceList(const Text& accountId, Callback callback) {
  Pairs pairs;
  // The id comes from the argument, not the record, and only while logged in; a visitor's request
  // is the bare path.
  if (LoginedUser::isLogined()) pairs.emplace_back("accountId", accountId.value_or(""));
  postAddress(kPartnerListPath, pairs, std::move(callback));
}

void ColumnTask::addCPClickCount(const Text& cpId, const Text& appPage, Callback allback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || Validators::isEmpty(cpId)) {
    if (allback) allback(false, std::nullopt);
    return;
  }
  Json params = {{"accountId", user->accountId.value_or("")},
                 {"cpId", *cpId},
                 {"platformType", platformType()},
                 {"deviceNumber", KeyUtils::setKeyChainValue()},
                 {"appVersion", appVersion()},
                 {"appPage", appPage.value_or(kDefaultAppPage)}};
  // signedBody adds the "securyKey" field to these parameters; they go as a form body with no
  // query.
  HttpRequest::sharedHttpRequest().post(
      kAddUsagePath, TavuApiHttpUrlString::signedBody(std::move(params)),
      [allback = std::move(allback)](bool ok, std::optional<Json> reply) {
        // A failed exchange drops the completion, so the caller hears nothing.
        if (ok && allback) allback(true, std::move(reply));
      });
}

void ColumnTask::modifyExCpUsageId(const Text& usageId) {
  auto user = LoginedUser::getLoginedUser();
  if (Validators::isEmpty(usageId) || !user) return;
  // The usage id is the "exCpUsageId" from an addCPClickCount reply; this request's own reply is
  // ignored.
  postInBackground(kModifyUsagePath,
                   TavuApiHttpUrlString::signedBody(Json{
                       {"accountId", user->accountId.value_or("")}, {"exCpUsageId", *usageId}}));
}

}  // namespace ql
