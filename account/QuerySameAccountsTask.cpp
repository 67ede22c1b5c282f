/*
 * Turns the server's same-account reply into LoginedUser records. onResult accepts only an object
 * reply that the server marks accepted, then maps each object entry of "users" through
 * userFromEntry and skips any other values. userFromEntry always fills name, user name, password
 * and head picture. Only entries whose "isOpenUser" flag reads "true" go on to become full
 * records, with teacher fields when ownerType is "2" and class and student fields otherwise.
 */
#include "account/QuerySameAccountsTask.h"

#include "account/LoginReplyFields.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql {
namespace {

using login_reply::flagOf;
using login_reply::integerTextOf;

}  // namespace

std::shared_ptr<LoginedUser> QuerySameAccountsTask::userFromEntry(const Json& entry) {
  auto user = std::make_shared<LoginedUser>();
  user->name = StringUtils::memberText(entry, "name");
  user->username = StringUtils::memberText(entry, "username");
  user->password = StringUtils::memberText(entry, "password");
  user->headIcon = StringUtils::memberText(entry, "headIcon");
  // flagOf turns "1", true or "true" into "true", so these count as open; "0", false or a missing
  // key return here with every other field left unset.
  if (flagOf(entry, "isOpenUser") != "true") return user;

  user->accountId = StringUtils::memberText(entry, "accountId");
  user->schoolId = StringUtils::memberText(entry, "schoolId");
  user->userId = StringUtils::memberText(entry, "id");
  // memberText gives a number as text, so userType 2 and "2" both become "2"; a missing key leaves
  // "".
  user->ownerType = StringUtils::memberText(entry, "userType").value_or("");
  user->isPmoUser = std::nullopt;
  user->phone = StringUtils::memberText(entry, "phone");
  // For a teacher, class, grade and student fields are blanked and the grade number is "0". The
  // seven role flags come through flagOf, which gives "false" when a flag is missing. Note that
  // "isNormalTeacher" fills isNormalChargeTeacher.
  if (user->ownerType == "2") {
    user->classId = user->gradeId = user->className = user->studentName = "";
    user->gradeNum = "0";
    for (auto [key, field] : {std::pair{"isAllowReplySms", &LoginedUser::isAllowReplySms},
                              {"isSchoolAdmin", &LoginedUser::isSchoolAdmin},
                              {"isGradeChargeTeacher", &LoginedUser::isGradeChargeTeacher},
                              {"isClassChargeTeacher", &LoginedUser::isClassChargeTeacher},
                              {"isCourseChargeTeacher", &LoginedUser::isCourseChargeTeacher},
                              {"isAllowSendTeacherSms", &LoginedUser::isAllowSendTeacherSms},
                              {"isNormalTeacher", &LoginedUser::isNormalChargeTeacher}}) {
      (*user).*field = flagOf(entry, key);
    }
    user->chargeClassId = "";
  } else {
    // Non-teachers copy class, grade and student data from the entry, and their role flags stay
    // unset.
    user->classId = StringUtils::memberText(entry, "classId");
    user->gradeId = StringUtils::memberText(entry, "gradeId");
    user->className = StringUtils::memberText(entry, "className");
    user->studentName = StringUtils::memberText(entry, "studentName");
    user->gradeNum = StringUtils::memberText(entry, "gradeNum");
  }
  user->schoolName = StringUtils::memberText(entry, "schoolName");
  user->regionId = StringUtils::memberText(entry, "realRegionId");
  // Every open record gets these fixed values whatever its ownerType; "ss" passes through
  // integerTextOf, which gives "0" when it is missing.
  user->isExpUser = "false";
  user->userType = "2";
  user->schoolSection = integerTextOf(entry, "ss");
  user->isVerifyCodeLogin = "false";
  user->isZkUser = "false";
  return user;
}

std::optional<TaskResult> QuerySameAccountsTask::onResult(const Json& reply) {
  // A non-object reply fails with no message and an empty obj.
  if (!reply.is_object()) return TaskResult{false, std::nullopt, {}};
  TaskResult result;
  result.message = ServerReply::messageOf(reply);
  // A refusal keeps the server's message, with isSuccess false and no obj.
  if (!ServerReply::accepted(true, reply)) return result;
  result.isSuccess = true;
  Users users;
  auto list = reply.find("users");
  if (list != reply.end() && list->is_array()) {
    for (const auto& entry : *list) {
      if (entry.is_object()) users.push_back(userFromEntry(entry));
    }
  }
  // obj holds Users even when "users" is missing or is not an array, so an accepted result can
  // always be any_cast.
  result.obj = users;
  return result;
}

}  // namespace ql
