#pragma once
// The logged-in user's record: 40 text properties kept in the record file "lb_user.txt" of the
// Documents folder (secrets excepted: they live in the keychain stand-in), the in-memory list of
// charged classes, the role and right tests, and the one process-wide current record with its
// class-wide operations (lazy loading, saving, push tags, the logout pattern). Main loop only.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonFwd.h"
#include "store/UserItem.h"

namespace ql {

class LoginedUser {
 public:
  using Text = std::optional<std::string>;

  Text accountId, schoolId, schoolName, username, userId, name, ownerType, isPmoUser, phone,
      classId, gradeId, className, gradeName, headIcon, score, isAllowReplySms, isSchoolAdmin,
      isGradeChargeTeacher, isClassChargeTeacher, isCourseChargeTeacher, isNormalChargeTeacher,
      isAllowSendTeacherSms, autoLogin, password, loginUsername, loginPassword, gradeNum, regionId,
      isExpUser, inviteCode, expRestDays, qilxId, isVerifyCodeLogin, relation, studentName,
      chargeClassId, isZkUser, schoolSection, logId, userType;
  std::vector<Clazz> chargeClass;  // memory only

  // The archive keys in file order, with their properties.
  struct Key {
    const char* name;
    Text LoginedUser::*field;
    bool secret;  // kept in the keychain, null in the file
  };
  static const std::vector<Key>& archiveKeys();

  // Role tests: `ownerType` as a decimal integer (1 student, 2 teacher, 3 parent).
  bool isStudent() const;
  bool isTeacher() const;
  bool isParent() const;
  // Flag tests: exactly "true".
  bool isAutoLogin() const;
  bool isClassChargeTeacherBOOL() const;
  bool isGradeChargeTeacherBOOL() const;
  bool isCourseChargeTeacherBOOL() const;
  bool isSchoolAdminBOOL() const;
  bool isNormalChargeTeacherBOOL() const;
  bool isZkUserBOOL() const;
  // Shows "该功能无操作权限" every time it answers yes.
  bool isExpUserBOOL() const;
  bool isOpenUser() const;  // `userType` "2"
  // Whether `classId` is one of the ids of `chargeClassId` (split at "," and trimmed), compared
  // whole: a class id inside a longer one grants nothing. The one test of the charge-teacher
  // right; the message server still accepts class-discussion notices only from that teacher.
  bool isChargeTeacherOf(const std::string& classId) const;

  // The record as the file holds it (secrets as null) and back (secrets left absent).
  Json toArchive() const;
  static std::optional<LoginedUser> fromArchive(const Json& archive);

  // The current record, reading the file when there is none.
  static std::shared_ptr<LoginedUser> getLoginedUser();
  // A current record whose `autoLogin` is "true"; memory only.
  static bool isLogined();
  static void setLoginedUser(std::shared_ptr<LoginedUser> user);
  static void setLoginedUserAndSaveToFile(std::shared_ptr<LoginedUser> user);
  static void setLoginedUserLogId(const std::string& logId);
  static std::shared_ptr<LoginedUser> getLoginedUserFromFile();
  static bool saveLoginedUserToFile(const LoginedUser& user);
  static void removeLoginedUserFromFile();
  static void setPushTags();
  // City code -> name, the capital ("<province>01") first.
  static Json getCityNameMap();
  // The logout pattern on the current record: `autoLogin` "false", the password and login
  // password emptied (record and keychain), the file written. The record stays current.
  static void logout();
  // Forgets the current record (memory only; for a process restart in tests).
  static void forgetCurrent();

  static std::filesystem::path recordFile();
  static constexpr const char* kRecordFileName = "lb_user.txt";
  static constexpr const char* kNoRightText = "该功能无操作权限";
  static constexpr double kMiddleToastOffset = 50;
};

}  // namespace ql
