#include "account/QuerySameAccountsTask.h"

#include "foundation/StringUtils.h"
#include "platform/Json.h"

namespace ql {
namespace {

std::optional<std::string> textOf(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return std::nullopt;
  return StringUtils::toString(*it);
}

std::string flagOf(const Json& entry, const char* key) {
  auto it = entry.find(key);
  return StringUtils::toStringTureOrFalse(it == entry.end() ? Json() : *it);
}

}  // namespace

std::shared_ptr<LoginedUser> QuerySameAccountsTask::userFromEntry(const Json& entry) {
  auto user = std::make_shared<LoginedUser>();
  user->name = textOf(entry, "name");
  user->username = textOf(entry, "username");
  user->password = textOf(entry, "password");
  user->headIcon = textOf(entry, "headIcon");
  if (flagOf(entry, "isOpenUser") != "true") return user;

  user->accountId = textOf(entry, "accountId");
  user->schoolId = textOf(entry, "schoolId");
  user->userId = textOf(entry, "id");
  auto type = entry.find("userType");
  user->ownerType = StringUtils::toString(type == entry.end() ? Json() : *type);
  user->isPmoUser = std::nullopt;
  user->phone = textOf(entry, "phone");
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
    user->classId = textOf(entry, "classId");
    user->gradeId = textOf(entry, "gradeId");
    user->className = textOf(entry, "className");
    user->studentName = textOf(entry, "studentName");
    user->gradeNum = textOf(entry, "gradeNum");
  }
  user->schoolName = textOf(entry, "schoolName");
  user->regionId = textOf(entry, "realRegionId");
  user->isExpUser = "false";
  user->userType = "2";
  auto ss = entry.find("ss");
  user->schoolSection = std::to_string(ss == entry.end() ? 0 : StringUtils::toInteger(*ss));
  user->isVerifyCodeLogin = "false";
  user->isZkUser = "false";
  return user;
}

std::optional<TaskResult> QuerySameAccountsTask::onResult(const Json& reply) {
  if (!reply.is_object()) return TaskResult{false, std::nullopt, {}};
  TaskResult result;
  result.message = textOf(reply, "message");
  if (StringUtils::toString(reply.value("success", Json())) != "1") return result;
  result.isSuccess = true;
  Users users;
  auto list = reply.find("users");
  if (list != reply.end() && list->is_array()) {
    for (const auto& entry : *list) {
      if (entry.is_object()) users.push_back(userFromEntry(entry));
    }
  }
  result.obj = users;
  return result;
}

}  // namespace ql
