#pragma once
// The one-shot requests that screens need once in a while: invitation text and code, the
// teacher's classes, the learning-partner chance, the parent's relation, greetings, a message's
// bonus, the start-up banners, a group's details, a share reward, the banner-view report, hot
// activities, the one-time portal ticket and the tutoring signature. Each call is one POST whose
// completion is handed to the caller unchanged; a failed precondition sends nothing and never
// calls back (except `createTicket`). Made per use; a pending request keeps it alive.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTask.h"
#include "foundation/HttpRequest.h"
#include "store/ZelItem.h"

namespace ql {

class SimpleTask : public BaseTask {
 public:
  using Callback = HttpRequest::Completion;

  void getInviteContentTemplate(int type, Callback callback);
  void getInviteCode(const std::string& classId, Callback callback);
  void getChargeClasses(Callback callback);
  // Stores the record once the partner site answers status 200; the caller learns nothing.
  void addZelChance(const std::optional<ZelItem>& item);
  void modifyRelation(int relation, Callback callback);
  // Only for users who are not teachers.
  void getBlessMsgList(Callback callback);
  void getBonusDetail(const std::optional<std::string>& msgId, Callback callback);
  void getColumnList(Callback callback);
  void getGroupInfo(const std::optional<std::string>& groupId, Callback callback);
  void addRedPacket(Callback callback);
  void uploadBannerMining(const std::vector<std::string>& names, Callback callback);
  void getRmhdColumns(uint64_t pageIndex, const std::string& regionId, Callback callback);
  // Logged out: calls back before returning with (false, {"success": "0", "error": ...}).
  void createTicket(Callback callback);
  void getDudOzSign(const std::string& ticket, Callback callback);
  // Nothing calls it and it does nothing.
  void getSystemConfig(const Json& value, Callback callback);

  // The banner-view list: a compact JSON array of {"userId", "moduleName", "platformType"}.
  static std::string bannerMiningList(const std::string& userId,
                                      const std::vector<std::string>& names);

  static constexpr const char* kLoginFirstText = "请登录客户端";
  static constexpr const char* kPartnerChancePath = "/interface/activity/7/add_chance";
};

}  // namespace ql
