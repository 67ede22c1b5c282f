/*
 * Builds each recipient-list request from the logged-in user's record and posts it through
 * postForUser. That function looks up the user, signs the pairs into the URL and sends a bodyless
 * POST. The operations differ only in their path and in which charge flags they add. The
 * class-notice operation chooses its path from the administrator flag before posting. Nothing is
 * kept between calls.
 */
#include "messages/compose/GetReceiversTask.h"

#include <utility>

#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "platform/Json.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

std::string accountOf(const LoginedUser& user) { return user.accountId.value_or(""); }

// "true" when the record's flag reads "true" or "1", otherwise "false".
std::string flag(const LoginedUser::Text& t) {
  return StringUtils::toStringTureOrFalse(Json(t.value_or("")));
}

}  // namespace

void GetReceiversTask::postForUser(const char* path, Pairs (*pairs)(const LoginedUser&),
                                   Callback callback) {
  // Wraps the callback so that an empty one is ignored; the same wrapper serves both the no-user
  // answer and the HTTP completion.
  auto done = [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
    if (callback) callback(ok, std::move(reply));
  };
  // The user is read at call time, and the pairs are built from that record before posting.
  auto user = LoginedUser::getLoginedUser();
  if (!user) {
    done(false, Json{{"success", "0"}, {"error", kNoUserText}});
    return;
  }
  HttpRequest::sharedHttpRequest().post(TavuApiHttpUrlString::signedUrl(path, pairs(*user)),
                                        std::nullopt, std::move(done));
}

void GetReceiversTask::getReceivers4Tsly(Callback callback) {
  postForUser(
      "/message/getColleagueList.htm",
      [](const LoginedUser& u) {
        return Pairs{{"accountId", accountOf(u)}};
      },
      std::move(callback));
}

void GetReceiversTask::getReceivers4Rcbx(Callback callback) {
  postForUser(
      "/message/getReceiverList2.htm",
      [](const LoginedUser& u) {
        return Pairs{{"accountId", accountOf(u)}};
      },
      std::move(callback));
}

void GetReceiversTask::getReceivers4Bjtz(Callback callback) {
  auto user = LoginedUser::getLoginedUser();
  // This check uses its own lookup. With no user it falls through to the teacher path, where
  // postForUser finds no user and gives the no-user answer.
  if (user && user->isSchoolAdminBOOL()) {
    postForUser(
        "/message/getSchoolAdminGradeList.htm",
        [](const LoginedUser& u) {
          return Pairs{{"accountId", accountOf(u)}};
        },
        std::move(callback));
    return;
  }
  postForUser(
      "/message/getClassListByTeaType.htm",
      [](const LoginedUser& u) {
        // A flag missing from the record is sent as "false"; for example, an unset
        // isGradeChargeTeacher sends isGradeChargeTeacherStr=false.
        return Pairs{{"accountId", accountOf(u)},
                     {"isClassChargeTeacherStr", flag(u.isClassChargeTeacher)},
                     {"isGradeChargeTeacherStr", flag(u.isGradeChargeTeacher)}};
      },
      std::move(callback));
}

void GetReceiversTask::getReceivers4Jtzy(Callback callback) {
  postForUser(
      "/message/getSubjectClassList2.htm",
      [](const LoginedUser& u) {
        return Pairs{{"accountId", accountOf(u)},
                     {"isClassChargeTeacherStr", flag(u.isClassChargeTeacher)},
                     {"isCourseChargeTeacherStr", flag(u.isCourseChargeTeacher)}};
      },
      std::move(callback));
}

}  // namespace ql
