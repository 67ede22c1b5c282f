/*
 * Maps tool ids to tile names and builds the module list: tileName looks ids up in one fixed
 * table, blockModuleId derives a block's id from its column type, and getAllModules lists eight
 * named tools in a fixed order followed by six partner ids whose names come from configuration.
 */
#include "portal/home/ModuleIds.h"

#include <map>

#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/config/Config.h"
#include "portal/Module.h"

namespace ql {

std::string ModuleIds::tileName(const std::string& moduleId) {
  // Built once on first call; ids not in the table get an empty name.
  static const std::map<std::string, std::string> names = {
      {kClassNotice, "发通知"},   {kHomework, "发作业"},      {kColleagueMessage, "同事留言"},
      {kDailyRemark, "日常表现"}, {kTimetable, "课程表"},     {kScoreQuery, "成绩查询"},
      {kAttendance, "平安签到"},  {kOrderQuery, "订购查询"},  {kClassChat, "班级群聊"},
      {kMessageHub, "老师说"},    {kContacts, "通讯录"},      {kInvitation, "人人分享"},
      {kClassAlbum, "班级相册"},  {kPhotoSearch, "拍照搜题"}, {kPointsMall, "积分商城"}};
  auto found = names.find(moduleId);
  return found == names.end() ? std::string() : found->second;
}

std::string ModuleIds::blockModuleId(int columnType) {
  // Only the last two digits count: 1412 % 100 = 12 gives "110012".
  return std::to_string(110000 + columnType % 100);
}

std::vector<Module> Module::getAllModules() {
  std::vector<Module> modules;
  for (const char* id : {ModuleIds::kHomework, ModuleIds::kClassNotice, ModuleIds::kDailyRemark,
                         ModuleIds::kColleagueMessage, ModuleIds::kTimetable,
                         ModuleIds::kAttendance, ModuleIds::kScoreQuery, ModuleIds::kOrderQuery}) {
    modules.push_back({id, ModuleIds::tileName(id)});
  }
  // Partner products are named by the deployment.
  const Json partners = platform::Config::shared().value("partnerModules").value_or(Json::object());
  for (const char* id : {"104004", "106002", "106001", "106000", "106003", "105001"}) {
    std::string name;
    // An entry that is missing or not an object leaves the name empty; the id is still listed.
    if (auto entry = partners.find(id); entry != partners.end() && entry->is_object()) {
      name = StringUtils::memberText(*entry, "name").value_or("");
    }
    modules.push_back({id, name});
  }
  return modules;
}

}  // namespace ql
