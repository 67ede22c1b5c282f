/*
 * Runs the login requests and their follow-up reports through the shared HTTP client, each
 * answered through a callback. The password, invite-code and verify-code logins all end in
 * finishLogin. finishLogin checks the reply, turns its users array into LoginedUser records with
 * usersFromReply and hands them to the caller, showing a toast on each failure path. The login
 * report stores the returned log id on the current record, and the logout report sends that id
 * back; with no stored log id logout sends nothing. Each request captures shared_from_this() so
 * the task lives until its reply arrives.
 */
#include "account/LoginTask.h"

#include "account/LoginReplyFields.h"
#include "foundation/DateUtils.h"
#include "foundation/HttpRequest.h"
#include "foundation/KeyUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/ToastHook.h"
#include "foundation/Validators.h"
#include "platform/log/Log.h"

namespace ql {
namespace {

using login_reply::flagOf;
using login_reply::integerTextOf;

// The short toast used for the login failures below.
void showToast(const std::string& text) { ToastHook::show(text, ToastHook::kDurationShort); }

// The reply handling the three logins share.
void finishLogin(bool ok, const std::optional<Json>& reply, LoginTask::Kind kind,
                 const std::string& typedName, const std::string& typedPassword,
                 const LoginTask::LoginCallback& callback) {
  // A rejected reply shows the service's message when it has one, otherwise the generic failure
  // text, and reports failure with no records.
  if (!ServerReply::accepted(ok, reply)) {
    showToast(ServerReply::messageOr(reply, LoginTask::kLoginFailedText));
    if (callback) callback(false, std::nullopt);
    return;
  }
  auto users = reply->find("users");
  // A missing, null or empty users member gets the no-user text; a users member of another type
  // passes here and fails in usersFromReply.
  if (users == reply->end() || users->is_null() || (users->is_array() && users->empty())) {
    if (callback) callback(false, std::nullopt);
    showToast(LoginTask::kNoUserText);
    return;
  }
  // The typed name and password are passed on so the records can keep them as the login details.
  auto records = LoginTask::usersFromReply(*reply, kind, typedName, typedPassword);
  if (!records) {
    QL_LOGE("login reply with malformed users");
    showToast(LoginTask::kLoginFailedText);
    if (callback) callback(false, std::nullopt);
    return;
  }
  // Success always hands over at least one record, since usersFromReply refuses an empty list.
  if (callback) callback(true, std::move(records));
}

}  // namespace

// All or nothing: one entry that is not an object, or has an empty accountId, makes the whole
// reply unusable. Common fields are copied as member text and yes/no members normalised by flagOf;
// the rest depends on the login kind.
std::optional<LoginTask::Users> LoginTask::usersFromReply(const Json& reply, Kind kind,
                                                          const std::string& typedName,
                                                          const std::string& typedPassword) {
  // Refuses a missing, non-array or empty users member.
  auto it = reply.find("users");
  if (it == reply.end() || !it->is_array() || it->empty()) return std::nullopt;
  Users out;
  for (const auto& entry : *it) {
    if (!entry.is_object()) return std::nullopt;
    auto accountId = StringUtils::memberText(entry, "accountId");
    if (Validators::isEmpty(accountId)) return std::nullopt;
    auto u = std::make_shared<LoginedUser>();
    u->accountId = accountId;
    u->schoolId = StringUtils::memberText(entry, "schoolId");
    u->username = StringUtils::memberText(entry, "username");
    u->userId = StringUtils::memberText(entry, "id");
    u->name = StringUtils::memberText(entry, "name");
    u->ownerType = StringUtils::memberText(entry, "ownerType");
    u->isPmoUser = StringUtils::memberText(entry, "isPmoUser");
    u->phone = StringUtils::memberText(entry, "phone");
    u->classId = StringUtils::memberText(entry, "classId");
    u->gradeId = StringUtils::memberText(entry, "gradeId");
    u->className = StringUtils::memberText(entry, "className");
    u->schoolName = StringUtils::memberText(entry, "schoolName");
    u->score = StringUtils::memberText(entry, "score");
    u->gradeNum = StringUtils::memberText(entry, "gradeNum");
    u->regionId = StringUtils::memberText(entry, "realRegionId");
    u->isAllowReplySms = flagOf(entry, "isAllowReplySms");
    u->isSchoolAdmin = flagOf(entry, "isSchoolAdmin");
    u->isGradeChargeTeacher = flagOf(entry, "isGradeChargeTeacher");
    u->isClassChargeTeacher = flagOf(entry, "isClassChargeTeacher");
    u->isCourseChargeTeacher = flagOf(entry, "isCourseChargeTeacher");
    u->isNormalChargeTeacher = flagOf(entry, "isNormalTeacher");
    u->isAllowSendTeacherSms = flagOf(entry, "isAllowSendTeacherSms");
    u->headIcon = StringUtils::memberText(entry, "headIcon");
    // Every record made from a login is marked for auto login.
    u->autoLogin = "true";
    // An invite-code login makes an experience account: its rest days come from the reply's top
    // level rather than the entry, and its login name from the entry's expPhone.
    if (kind == Kind::InviteCode) {
      u->isZkUser = "false";
      u->inviteCode = StringUtils::memberText(entry, "inviteCode");
      u->expRestDays = StringUtils::memberText(reply, "expRestDays");
      u->loginUsername = StringUtils::memberText(entry, "expPhone");
      u->isExpUser = "true";
      u->isVerifyCodeLogin = "false";
    } else {
      u->qilxId = StringUtils::memberText(entry, "qilxId");
      u->relation = StringUtils::memberText(entry, "relation");
      u->studentName = StringUtils::memberText(entry, "studentName");
      u->chargeClassId = StringUtils::memberText(entry, "chargeClassId");
      // ss and userType are stored as decimal text, "0" when missing.
      u->schoolSection = integerTextOf(entry, "ss");
      u->userType = integerTextOf(entry, "userType");
      u->isZkUser = flagOf(entry, "isZkUser");
      // The typed name becomes the login name; the password is kept only for a password login, so
      // a verify-code record stores none.
      u->loginUsername = typedName;
      u->isExpUser = "false";
      u->isVerifyCodeLogin = kind == Kind::VerifyCode ? "true" : "false";
      if (kind == Kind::Password) u->loginPassword = typedPassword;
    }
    out.push_back(std::move(u));
  }
  return out;
}

void LoginTask::doLoginByUsername(const std::string& username, const std::string& password,
                                  LoginCallback callback) {
  // Holding self in the callback keeps the task alive until the reply; the typed name and password
  // are captured for the records.
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().get(
      getLoginUrlByUsername(username, password), std::nullopt,
      [self, username, password, callback](bool ok, std::optional<Json> reply) {
        finishLogin(ok, reply, Kind::Password, username, password, callback);
      });
}

void LoginTask::doLoginByInviteCode(const std::string& username, const std::string& inviteCode,
                                    LoginCallback callback) {
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().get(getLoginUrlByInviteCode(username, inviteCode), std::nullopt,
                                       [self, callback](bool ok, std::optional<Json> reply) {
                                         // Invite-code records take their login name from the
                                         // reply, so no typed text is passed.
                                         finishLogin(ok, reply, Kind::InviteCode, {}, {}, callback);
                                       });
}

void LoginTask::getLoginVerifyCode(const std::string& phone, ReplyCallback callback) {
  // An empty phone sends nothing and never calls the callback.
  if (Validators::isEmpty(phone)) return;
  // The key signs the phone with the phone as tail; if signing yields nothing, an empty key is
  // sent.
  const auto signature =
      SecurityUtils::createSecureKeyWithTail(Json{{"phone", phone}}, phone).value_or("");
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      "/api/sendPhoneVerifyCode.htm", {{"phone", phone}, {"securyKey", signature}});
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().post(url, std::nullopt,
                                        [self, callback](bool ok, std::optional<Json> reply) {
                                          // The raw reply goes straight to the caller, with no
                                          // toast or parsing.
                                          if (callback) callback(ok, std::move(reply));
                                        });
}

void LoginTask::doLoginByVerifyCode(const std::string& phone, const std::string& code,
                                    LoginCallback callback) {
  const std::string url = TavuApiHttpUrlString::urlWithQuery("/api/loginByVerifyCode.htm",
                                                             {{"fromAndroid", "false"},
                                                              {"platformType", platformType()},
                                                              {"appVersion", appVersion()},
                                                              {"username", phone},
                                                              {"verifyCode", code}});
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().get(
      url, std::nullopt, [self, phone, callback](bool ok, std::optional<Json> reply) {
        finishLogin(ok, reply, Kind::VerifyCode, phone, {}, callback);
      });
}

void LoginTask::doLoginLog(ReplyCallback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user) {
    // Nothing to report, but the caller (the background job) waits for an answer to go on.
    QL_LOGD("login report: no logged-in user, nothing sent");
    if (callback) callback(false, std::nullopt);
    return;
  }
  const std::string accountId = user->accountId.value_or("");
  // The service digests this text again; it reads the local time shifted once more, as ever.
  const std::string time = DateUtils::getTimeSimpleStr(DateUtils::getNowDate());
  // The key is the MD5 hex digest of the account id followed by the same time text sent as the
  // time parameter.
  const std::string signature = SecurityUtils::md5HexDigest(accountId + time);
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      "/api/logLogin.htm", {{"fromClient", appPlatform()},
                            {"appPlatform", appPlatform()},
                            {"appVersion", appVersion()},
                            {"securyKey", signature},
                            {"time", time},
                            {"deviceNumber", KeyUtils::setKeyChainValue()},
                            {"platformType", platformType()},
                            {"appVersion", appVersion()},
                            {"accountId", accountId}});
  auto self = shared_from_this();
  HttpRequest::sharedHttpRequest().post(
      url, std::nullopt, [self, accountId, callback](bool ok, std::optional<Json> reply) {
        // The log id is kept only when it is a non-empty, non-boolean primitive and the current
        // record still has the reported account; otherwise it is logged and dropped.
        if (ServerReply::accepted(ok, reply)) {
          auto logId = StringUtils::memberText(*reply, "logId");
          auto user = LoginedUser::getLoginedUser();
          if (Validators::isEmpty(logId) || !(*reply)["logId"].is_primitive() ||
              (*reply)["logId"].is_boolean()) {
            QL_LOGD("login report without a usable logId");
          } else if (!user || user->accountId.value_or("") != accountId) {
            QL_LOGD("login report answered after the account changed; dropped");
          } else {
            LoginedUser::setLoginedUserLogId(*logId);
          }
        }
        // The callback runs in every case, rejected replies included, with the raw ok flag and
        // reply.
        if (callback) callback(ok, std::move(reply));
      });
}

void LoginTask::doLoginOut(ReplyCallback) {
  auto user = LoginedUser::getLoginedUser();
  // With no record or no stored log id, nothing is sent.
  if (!user || Validators::isEmpty(user->logId)) return;
  const std::string accountId = user->accountId.value_or("");
  // The key covers both the account id and the log id sent in the query.
  const std::string signature =
      SecurityUtils::createSecureKey(Json{{"accountId", accountId}, {"logId", *user->logId}})
          .value_or("");
  const std::string url = TavuApiHttpUrlString::urlWithQuery(
      "/api/updateLoginLog.htm",
      {{"securyKey", signature}, {"logId", *user->logId}, {"accountId", accountId}});
  auto self = shared_from_this();
  // The reply is ignored; self is held only so the task outlives the request.
  HttpRequest::sharedHttpRequest().post(url, std::nullopt, [self](bool, std::optional<Json>) {});
}

}  // namespace ql
