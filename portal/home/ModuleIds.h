#pragma once
// The module ids of the portal's tools and home blocks with their tile names, in one place. A
// tile's integer tag is the id's value; the ids are also the page ids of the page-view statistic.
#include <string>

namespace ql {

struct ModuleIds {
  static constexpr const char* kClassNotice = "101001";       // "发通知"
  static constexpr const char* kHomework = "101002";          // "发作业"
  static constexpr const char* kExamScores = "101003";        // no tile
  static constexpr const char* kColleagueMessage = "101004";  // "同事留言"
  static constexpr const char* kDailyRemark = "101005";       // "日常表现"
  static constexpr const char* kTimetable = "101010";         // "课程表"
  static constexpr const char* kActivityTab = "101424";       // no tile
  static constexpr const char* kScoreQuery = "102007";        // "成绩查询"
  static constexpr const char* kAttendance = "102008";        // "平安签到"
  static constexpr const char* kOrderQuery = "102009";        // "订购查询"
  static constexpr const char* kClassChat = "104003";         // "班级群聊"
  static constexpr const char* kPartnerService = "104004";    // partner name
  static constexpr const char* kMessageHub = "104006";        // "老师说"
  static constexpr const char* kContacts = "104008";          // "通讯录"
  static constexpr const char* kTutoringApp = "105001";       // partner name
  static constexpr const char* kInvitation = "105007";        // "人人分享"
  static constexpr const char* kClassAlbum = "105008";        // "班级相册"
  static constexpr const char* kPhotoSearch = "106011";       // "拍照搜题"
  static constexpr const char* kPointsMall = "106012";        // "积分商城"
  static constexpr const char* kTypeAddress = "109999";       // no tile
  static constexpr const char* kHotTopics = "110014";         // the news ticker's page view

  // The tile name of a tool id; "" for ids without a tile name of their own.
  static std::string tileName(const std::string& moduleId);
  // A home block's id: 110000 plus the last two digits of its column type (1412 -> "110012").
  static std::string blockModuleId(int columnType);
};

}  // namespace ql
