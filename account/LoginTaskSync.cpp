// The re-validation of a stored login: the server checks the stored password and answers the
// user's current data, which updates the current record; a changed password forces a new login.
#include "account/LoginReplyFields.h"
#include "account/LoginTask.h"
#include "foundation/HttpRequest.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Validators.h"
#include "platform/log/Log.h"
#include "store/AppHooks.h"
#include "store/MsgGroupDao.h"
#include "store/SystemGroupMark.h"

namespace ql {
namespace {

using login_reply::flagOf;
using login_reply::integerTextOf;

// Joins the uuids of the class groups stored for the account with commas, an absent uuid counting
// as empty text; with no groups stored the result is empty. apply compares it with the reply's
// classId, so a single stored group "30101" and a classId of "30101" count as unchanged.
std::string classGroupList(const std::string& accountId) {
  std::vector<std::string> uuids;
  for (const auto& group : MsgGroupDao::getClassGroupsByAccountId(accountId)) {
    uuids.push_back(group.uuid.value_or(""));
  }
  return StringUtils::compose(uuids, ",");
}

// Applies an accepted reply to the current record.
void apply(const std::shared_ptr<LoginedUser>& user, const Json& info,
           const std::string& groupList) {
  // Each field assigned here takes the reply's text. Fields this function never assigns, such as
  // loginUsername, score or logId, keep what the record held; the tests check loginUsername and
  // score.
  user->ownerType = StringUtils::memberText(info, "ownerType");
  user->schoolId = StringUtils::memberText(info, "schoolId");
  user->regionId = StringUtils::memberText(info, "regionId");
  user->name = StringUtils::memberText(info, "name");
  user->phone = StringUtils::memberText(info, "phone");
  // Read here but acted on only after every other field is applied, so even a forced-out record is
  // saved with the reply's data.
  const auto passwordChanged = StringUtils::memberText(info, "passwordChanged");
  user->headIcon = StringUtils::memberText(info, "headIcon");
  user->classId = StringUtils::memberText(info, "classId");
  user->schoolSection = integerTextOf(info, "ss");
  user->userType = integerTextOf(info, "userType");

  const std::string accountId = user->accountId.value_or("");
  // Runs before the password check, so a forced-out login still drops the system group mark and
  // refreshes the group list. A reply without classId skips the check. With no groups stored and
  // classId "30101", "" differs from "30101" and both steps happen.
  if (user->classId && *user->classId != groupList) {
    SystemGroupMark::remove(accountId);
    TavuAppUtils::postNotificationName("refresh_group_list");
  }
  user->className = StringUtils::memberText(info, "className");

  // Decided on the reply's ownerType text, not the record's. An absent ownerType gives "", which
  // takes this first branch, as "3" does.
  if (StringUtils::memberText(info, "ownerType").value_or("") != "2") {
    user->relation = StringUtils::memberText(info, "relation");
    user->studentName = StringUtils::memberText(info, "studentName");
  } else {
    // Exactly the teacher fields the server re-validates; the administrator right and the
    // other fields keep their stored values when the reply leaves them out.
    user->isGradeChargeTeacher = flagOf(info, "isGradeChargeTeacher");
    user->isClassChargeTeacher = flagOf(info, "isClassChargeTeacher");
    user->isCourseChargeTeacher = flagOf(info, "isCourseChargeTeacher");
    user->isNormalChargeTeacher = flagOf(info, "isNormalTeacher");
    user->isAllowSendTeacherSms = flagOf(info, "isAllowSendTeacherSms");
    user->isAllowReplySms = flagOf(info, "isAllowReplySms");
    user->chargeClassId = StringUtils::memberText(info, "chargeClassId");
    // The flag was just set from this reply. The notification's object holds unAuditCount only
    // when the reply has it; otherwise it is an empty object.
    if (user->isClassChargeTeacherBOOL()) {
      Json count = Json::object();
      if (info.contains("unAuditCount")) count["unAuditCount"] = info["unAuditCount"];
      TavuAppUtils::postNotificationName("refresh_index_unaudit_count", count);
    }
  }

  auto& hooks = AppHooks::shared();
  // Both parts are needed. "true" with no stored login password, or an empty one, falls through to
  // the normal save, so a record without a login password is never forced out.
  const bool forcedOut = passwordChanged.value_or("") == "true" && user->loginPassword &&
                         !user->loginPassword->empty();
  if (forcedOut) {
    user->autoLogin = "false";
    // The old password no longer opens the account: it goes from the record and the keychain.
    user->loginPassword = "";
    user->password = "";
    // Saved to file without being set as current again through setLoginedUserAndSaveToFile. The
    // tests expect the hooks that follow in exactly this order: showLoginAfterPasswordChange,
    // disConnect, unBindPushInfo, perform(4).
    LoginedUser::saveLoginedUserToFile(*user);
    if (hooks.showLoginAfterPasswordChange) hooks.showLoginAfterPasswordChange();
    if (hooks.disConnect) hooks.disConnect();
    // Still current and saved, but neither tagged nor bound again for pushes: the device leaves
    // the push channel instead.
    if (hooks.unBindPushInfo) hooks.unBindPushInfo();
    if (hooks.perform) hooks.perform(4);
    return;
  }
  LoginedUser::setLoginedUserAndSaveToFile(user);
}

}  // namespace

// Sends nothing, and runs no hook, when there is no current record, auto-login is off, the login
// was by SMS code, or isOpenUser() holds.
void LoginTask::doSyncLoginedUserInfo() {
  auto user = LoginedUser::getLoginedUser();
  if (!user || !user->isAutoLogin() || user->isVerifyCodeLogin.value_or("") == "true" ||
      user->isOpenUser()) {
    return;
  }
  const std::string accountId = user->accountId.value_or("");
  // Taken when the request is sent and captured, so apply compares against the groups stored at
  // that moment, not at reply time.
  const std::string groupList = classGroupList(accountId);
  // The phone is preferred, and the username is used only when the phone is empty. auth is the MD5
  // hex of that name followed by the stored login password; the test checks it for the demo phone
  // and its password.
  const std::string name =
      Validators::isEmpty(user->phone) ? user->username.value_or("") : *user->phone;
  const std::string auth = SecurityUtils::md5HexDigest(name + user->loginPassword.value_or(""));
  const std::string url =
      TavuApiHttpUrlString::signedUrl("/api/validateUserInfo.htm", {{"appPlatform", appPlatform()},
                                                                    {"appVersion", appVersion()},
                                                                    {"accountId", accountId},
                                                                    {"auth", auth}});
  // The captured pointer keeps the task alive until the reply arrives, so the caller need not hold
  // it.
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [self, accountId, groupList](bool ok, std::optional<Json> reply) {
        // A failed or refused reply changes nothing, and nobody is told.
        if (!ServerReply::accepted(ok, reply)) return;
        auto info = reply->find("userInfo");
        if (info == reply->end() || !info->is_object()) {
          QL_LOGD("re-validation reply without userInfo; nothing changed");
          return;
        }
        // The record is read again at reply time. A logout or a different account in the meantime
        // drops the reply, while the same account logged in again still has it applied.
        auto current = LoginedUser::getLoginedUser();
        if (!current || current->accountId.value_or("") != accountId || !current->isAutoLogin()) {
          QL_LOGD("re-validation answered after the account changed; dropped");
          return;
        }
        apply(current, *info, groupList);
      });
}

}  // namespace ql
