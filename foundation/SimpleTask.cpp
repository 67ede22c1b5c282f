/*
 * Sends one-shot requests for invites, classes, partner chances, greetings, columns, groups, red
 * packets, banner statistics and tickets through the shared HttpRequest. Most methods read the
 * logged-in user, build the URL with TavuApiHttpUrlString's signedUrl or urlWithQuery, and hand
 * the raw reply to the caller's callback through guarded(). When a required user or id is absent,
 * those methods return without sending and without calling back, except createTicket, which
 * reports a failure reply. No state is kept between calls.
 */
#include "foundation/SimpleTask.h"

#include <utility>

#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/Validators.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "store/LoginedUser.h"
#include "store/ZelDao.h"

namespace ql {
namespace {

using Pairs = TavuApiHttpUrlString::QueryPairs;

// Reads the shared configuration on every call, so a changed value applies from the next request
// on.
std::string config(const char* key) { return platform::Config::shared().string(key); }
std::string portalUrl() { return config(platform::Config::kPortal); }

// An empty callback still sends the request; it is simply not called.
HttpRequest::Completion guarded(HttpRequest::Completion callback) {
  return [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
    if (callback) callback(ok, std::move(reply));
  };
}

// An absent user field becomes "", so the request still goes out with an empty value.
std::string text(const LoginedUser::Text& value) { return value.value_or(""); }

}  // namespace

void SimpleTask::getInviteContentTemplate(int type, Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  std::string region = text(user->regionId);
  // A user without a region falls back to the configured defaultRegionCode.
  if (region.empty()) region = config("defaultRegionCode");
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/api/getClientInvite.htm",
                                      {{"accountId", text(user->accountId)},
                                       {"regionId", region},
                                       {"type", std::to_string(type)}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::getInviteCode(const std::string& classId, Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/user/registerExperienceUser.htm",
                                      {{"accountId", text(user->accountId)}, {"classId", classId}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::getChargeClasses(Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/clazz/getClassesByTeacherID.htm",
                                      {{"accountId", text(user->accountId)}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::addZelChance(const std::optional<ZelItem>& item) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !item) return;
  // Teachers map to "3", parents to "2" and everyone else to "1". isTeacher is checked first, so a
  // user who is both counts as a teacher.
  const char* role = user->isTeacher() ? "3" : user->isParent() ? "2" : "1";
  const Json body = {{"params[userId]", text(user->userId)}, {"params[roleType]", role}};
  // Copied so the completion can still store the item after this call has returned.
  ZelItem record = *item;
  HttpRequest::sharedHttpRequest().post(
      config("partnerChanceSite") + kPartnerChancePath, body,
      [record](bool ok, std::optional<Json> reply) {
        if (!ok || !reply || !reply->is_object()) return;
        auto status = reply->find("status");
        // Only a reply object whose status reads as the integer 200 stores the item. Any other
        // outcome drops it silently, and a storage failure is only logged.
        if (status == reply->end() || StringUtils::toInteger(*status) != 200) return;
        if (!ZelDao::addZelItem(record)) QL_LOGE("partner chance not stored");
      });
}

void SimpleTask::modifyRelation(int relation, Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl(
          "/api/modifyRelation.htm",
          {{"accountId", text(user->accountId)}, {"relation", std::to_string(relation)}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::getBlessMsgList(Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  // Teachers get no request and no callback. The account sent is the configured blessAccountId,
  // not the user's own.
  if (!user || user->isTeacher()) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/extend/getMpGroupBlessMsgList.htm",
                                      {{"accountId", config("blessAccountId")}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::getBonusDetail(const std::optional<std::string>& msgId, Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !msgId) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/extend/getMsgAndBonusDetail.htm",
                                      {{"accountId", text(user->accountId)}, {"msgId", *msgId}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::getColumnList(Callback callback) {
  // Sent whether or not anyone is logged in, through urlWithQuery. The accountId pair is added
  // only for a logged-in user.
  Pairs pairs = {{"platformType", "5"}};
  if (auto user = LoginedUser::getLoginedUser()) {
    pairs.emplace_back("accountId", text(user->accountId));
  }
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::urlWithQuery("/column/getAppBannerAndInitPic.htm", pairs), std::nullopt,
      guarded(std::move(callback)));
}

void SimpleTask::getGroupInfo(const std::optional<std::string>& groupId, Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !groupId) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl(
          "/group/getMpGroupById.htm",
          {{"accountId", text(user->accountId)}, {"groupId", *groupId}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::addRedPacket(Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::urlWithQuery(portalUrl() + "/app/addRenRenShareRedPacket.htm",
                                         {{"userId", text(user->userId)}}),
      std::nullopt, guarded(std::move(callback)));
}

std::string SimpleTask::bannerMiningList(const std::string& userId,
                                         const std::vector<std::string>& names) {
  Json list = Json::array();
  for (const auto& name : names) {
    // For example, userId "7" and names {"a","b"} give a JSON array of two objects, each holding
    // userId "7", its moduleName and platformType "5".
    list.push_back(Json{{"userId", userId}, {"moduleName", name}, {"platformType", "5"}});
  }
  return list.dump();
}

void SimpleTask::uploadBannerMining(const std::vector<std::string>& names, Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  // An empty name list sends nothing and never calls back.
  if (!user || names.empty()) return;
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/datamining/uploadBannerMining.htm",
                                      {{"accountId", text(user->accountId)},
                                       {"mListStr", bannerMiningList(text(user->userId), names)}}),
      std::nullopt, guarded(std::move(callback)));
}

void SimpleTask::getRmhdColumns(uint64_t pageIndex, const std::string& regionId,
                                Callback callback) {
  // channelPlace depends only on the login state: "11" when logged in, "12" otherwise. The path is
  // passed as given, without a URL builder.
  const Json body = {{"num", "5"},
                     {"channelPlace", LoginedUser::isLogined() ? "11" : "12"},
                     {"pageIndex", std::to_string(pageIndex)},
                     {"regionId", regionId}};
  HttpRequest::sharedHttpRequest().post("/column/getRmhdColumns.htm", body,
                                        guarded(std::move(callback)));
}

void SimpleTask::createTicket(Callback callback) {
  // Requires both isLogined and a stored user. If either is missing, the caller still hears back,
  // with a failure reply that carries kLoginFirstText under "error".
  auto user = LoginedUser::isLogined() ? LoginedUser::getLoginedUser() : nullptr;
  if (!user) {
    if (callback) callback(false, Json{{"success", "0"}, {"error", kLoginFirstText}});
    return;
  }
  const std::string userId = text(user->userId);
  // userId is sent both in the query and in the JSON body.
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::urlWithQuery(portalUrl() + "/api/createTicket.htm",
                                         {{"userId", userId}}),
      Json{{"userId", userId}}, guarded(std::move(callback)));
}

void SimpleTask::getDudOzSign(const std::string& ticket, Callback callback) {
  auto user = LoginedUser::isLogined() ? LoginedUser::getLoginedUser() : nullptr;
  if (!user) return;
  const std::string accountId = text(user->accountId);
  // The ticket travels as "token" in both the signed URL and the body.
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/api/getDudOzSign.htm",
                                      {{"accountId", accountId}, {"token", ticket}}),
      Json{{"accountId", accountId}, {"token", ticket}}, guarded(std::move(callback)));
}

void SimpleTask::getSystemConfig(const Json&, Callback) {}

}  // namespace ql
