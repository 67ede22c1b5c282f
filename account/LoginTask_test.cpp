/*
 * Tests LoginTask against a local peer server reached through PeerFixture. http() sets up routes,
 * one-off replies and faults, and records each request; loop(), runUntil and settle drive the main
 * loop until a condition holds. The fixture records each toast and each AppHooks call by name, in
 * order, so tests can compare exact sequences. Every test creates its task with make_shared, which
 * doSyncLoginedUserInfo needs for shared_from_this(). loginWang logs the demo teacher in by
 * password, stores the record and clears the hook list, so each test sees only the effects of its
 * own steps.
 */
#include "account/LoginTask.h"

#include <gtest/gtest.h>

#include "foundation/KeyUtils.h"
#include "foundation/ToastHook.h"
#include "platform/http/HttpTransport.h"
#include "platform/keychain/Keychain.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/PushService.h"
#include "platform/settings/Settings.h"
#include "store/AppHooks.h"
#include "store/CacheKeys.h"
#include "store/MsgGroupDao.h"
#include "store/MsgGroupMemberDao.h"
#include "store/ObjectStore.h"
#include "testing/LogCapture.h"
#include "testing/PeerFixture.h"
#include "testpeer/AccountRoutes.h"

namespace ql {
namespace {

namespace fs = std::filesystem;
using peer::Reply;

// The push service is replaced by a recording one and every AppHooks entry appends its name to
// hooks, so hook order can be asserted as plain text.
class LoginTaskTest : public test::PeerFixture {
 protected:
  void SetUp() override {
    PeerFixture::SetUp();
    ASSERT_TRUE(ObjectStore::shared().open());
    // Emplaced here and reset in TearDown before the object store closes.
    logCapture.emplace();
    ToastHook::install([this](const std::string& t, int) { toasts.push_back(t); });
    push = std::make_shared<platform::RecordingPushService>();
    platform::PushService::setShared(push);
    auto& h = AppHooks::shared();
    h.bindPushInfo = [this] { hooks.push_back("bind"); };
    h.unBindPushInfo = [this] { hooks.push_back("unbind"); };
    h.disConnect = [this] { hooks.push_back("disconnect"); };
    h.perform = [this](int job) { hooks.push_back("perform " + std::to_string(job)); };
    h.showLoginAfterPasswordChange = [this] { hooks.push_back("navigator"); };
  }
  void TearDown() override {
    logCapture.reset();
    ObjectStore::shared().close();
    PeerFixture::TearDown();
  }
  struct Login {
    bool done = false, ok = false;
    LoginTask::Users users;
  };
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void. A callback that never runs leaves done false and fails here.
  Login loginBy(const std::function<void(LoginTask&, LoginTask::LoginCallback)>& start) {
    Login l;
    start(*std::make_shared<LoginTask>(), [&](bool ok, std::optional<LoginTask::Users> users) {
      // Absent users become an empty list, so callers can test size without unwrapping.
      l = {true, ok, users.value_or(LoginTask::Users{})};
    });
    EXPECT_TRUE(runUntil([&] { return l.done; }));
    return l;
  }
  Login password(const std::string& name, const std::string& pw) {
    return loginBy([&](LoginTask& t, auto cb) { t.doLoginByUsername(name, pw, cb); });
  }
  // Logs Wang in by password and stores the record, as the login screen does.
  void loginWang() {
    // The demo phone logs in with the peer's password for kWangId; the first record returned is
    // stored and becomes current.
    auto l = password("13800000001", peer().school().password(peer::kWangId));
    ASSERT_TRUE(l.ok);
    LoginedUser::setLoginedUserAndSaveToFile(l.users.at(0));
    // Drops the hooks that storing the login fired, so later sequences start empty.
    hooks.clear();
  }
  std::optional<test::LogCapture> logCapture;
  std::vector<std::string> toasts, hooks;
  std::shared_ptr<platform::RecordingPushService> push;
};

TEST_F(LoginTaskTest, RepliesMapToRecordsForTheThreeLogins) {
  // Deliberately mixes value types: numbers, strings, booleans and null, and both regionId and
  // realRegionId, to pin down how each field is read.
  const Json entry = {{"accountId", "A1"},
                      {"id", 7},
                      {"username", "u"},
                      {"name", "n"},
                      {"ownerType", 2},
                      {"isPmoUser", true},
                      {"phone", "p"},
                      {"classId", "c"},
                      {"realRegionId", "430211"},
                      {"regionId", "ignored"},
                      {"score", 12.5},
                      {"isAllowReplySms", 1},
                      {"isSchoolAdmin", "1"},
                      {"isGradeChargeTeacher", "true"},
                      {"isClassChargeTeacher", "TRUE"},
                      {"isNormalTeacher", "yes"},
                      {"qilxId", "q"},
                      {"ss", "3"},
                      {"userType", 2},
                      {"inviteCode", "IC"},
                      {"expPhone", "139"},
                      {"chargeClassId", nullptr}};
  auto one = [](Json e) { return Json{{"success", "1"}, {"users", Json::array({e})}}; };
  auto u = LoginTask::usersFromReply(one(entry), LoginTask::Kind::Password, "typed", "pw")->at(0);
  // Pairs of actual and expected values. The index in the failure message names the pair that
  // broke.
  const std::pair<std::optional<std::string>, std::optional<std::string>> checks[] = {
      {u->accountId, "A1"},
      {u->userId, "7"},
      {u->ownerType, "2"},
      {u->isPmoUser, "1"},
      {u->regionId, "430211"},
      {u->score, "12.5"},
      {u->isAllowReplySms, "true"},
      {u->isSchoolAdmin, "true"},
      {u->isGradeChargeTeacher, "true"},
      {u->isClassChargeTeacher, "false"},
      {u->isNormalChargeTeacher, "false"},
      {u->isCourseChargeTeacher, "false"},
      {u->isZkUser, "false"},
      {u->qilxId, "q"},
      {u->schoolSection, "3"},
      {u->userType, "2"},
      {u->chargeClassId, std::nullopt},
      {u->autoLogin, "true"},
      {u->loginUsername, "typed"},
      {u->loginPassword, "pw"},
      {u->isExpUser, "false"},
      {u->isVerifyCodeLogin, "false"},
      {u->inviteCode, std::nullopt},
      {u->password, std::nullopt},
      {u->logId, std::nullopt},
      {u->gradeName, std::nullopt}};
  // Among these: regionId comes from realRegionId; 1 and "1" become "true"; "TRUE" and "yes"
  // become "false"; null chargeClassId stays absent; a password login keeps the typed name and
  // password and drops the entry's inviteCode.
  for (size_t i = 0; i < std::size(checks); ++i) EXPECT_EQ(checks[i].first, checks[i].second) << i;

  // A non-numeric "ss" reads as "0", and a missing userType as "0".
  Json odd = entry;
  odd["ss"] = "x";
  odd.erase("userType");
  odd["isZkUser"] = "1";
  // An SMS-code login stores no login password and keeps the typed phone as loginUsername.
  auto sms = LoginTask::usersFromReply(one(odd), LoginTask::Kind::VerifyCode, "138", "")->at(0);
  EXPECT_EQ(sms->schoolSection, "0");
  EXPECT_EQ(sms->userType, "0");
  EXPECT_EQ(sms->isZkUser, "true");
  EXPECT_EQ(sms->isVerifyCodeLogin, "true");
  EXPECT_EQ(sms->loginUsername, "138");
  EXPECT_FALSE(sms->loginPassword);

  // expRestDays sits at the top level of the reply, beside "users", not inside the entry.
  Json reply = one(odd);
  reply["expRestDays"] = 30;
  // An invite-code login takes the login name from expPhone, keeps the entry's inviteCode, marks
  // the record as an experience user, and leaves qilxId and schoolSection out even though the
  // entry has them.
  auto inv = LoginTask::usersFromReply(reply, LoginTask::Kind::InviteCode, "", "")->at(0);
  EXPECT_EQ(inv->inviteCode, "IC");
  EXPECT_EQ(inv->expRestDays, "30");
  EXPECT_EQ(inv->loginUsername, "139");
  EXPECT_EQ(inv->isZkUser, "false");
  EXPECT_EQ(inv->isExpUser, "true");
  EXPECT_FALSE(inv->qilxId);
  EXPECT_FALSE(inv->schoolSection);

  // Against the peer: every login road ends in records of the demo school.
  EXPECT_EQ(password("13800000001", "wang1234").users.size(), 2u);
  auto bySms = loginBy([](LoginTask& t, auto cb) {
    t.doLoginByVerifyCode("13900000004", peer::kDemoVerifyCode, cb);
  });
  ASSERT_TRUE(bySms.ok);
  EXPECT_EQ(bySms.users[0]->accountId, peer::kZhangId);
  // The full query is compared in order, including fromAndroid "false" and platformType "5".
  EXPECT_EQ(http().lastRequest("/api/loginByVerifyCode.htm")->query,
            (peer::Params{{"fromAndroid", "false"},
                          {"platformType", "5"},
                          {"appVersion", "3.1.2"},
                          {"username", "13900000004"},
                          {"verifyCode", peer::kDemoVerifyCode}}));
  auto byInvite = loginBy([](LoginTask& t, auto cb) {
    t.doLoginByInviteCode("13900000004", peer::kDemoInviteCode, cb);
  });
  ASSERT_TRUE(byInvite.ok);
  EXPECT_EQ(byInvite.users[0]->inviteCode, peer::kDemoInviteCode);
}

// Each refusal must show exactly one toast and store nothing. A server message is shown as given;
// an unsuccessful reply, a transport failure, a users entry without accountId and a users value
// that is not a list show kLoginFailedText. An empty or missing users list shows kNoUserText.
TEST_F(LoginTaskTest, RefusalsToastAndStoreNothing) {
  const struct {
    std::optional<Reply> reply;  // none: the transport fails
    std::vector<std::string> toasts;
  } cases[] = {
      {Reply::failure("密码错误"), {"密码错误"}},
      {Reply::json(Json{{"success", "0"}}), {"登录失败，请重试"}},
      {std::nullopt, {"登录失败，请重试"}},
      {Reply::success({{"users", Json::array()}}), {"用户不存在，请重试"}},
      {Reply::success(), {"用户不存在，请重试"}},
      {Reply::success({{"users", Json::array({Json{{"name", "x"}}})}}), {"登录失败，请重试"}},
      {Reply::success({{"users", "x"}}), {"登录失败，请重试"}},
  };
  for (const auto& c : cases) {
    toasts.clear();
    if (c.reply) {
      // Clears the status-500 fault set by the transport-failure case, so the one-off reply that
      // follows is what the next request sees.
      http().clearFault("*", "/api/loginV5.htm");
      http().replyOnce("GET", "/api/loginV5.htm", *c.reply);
    } else {
      http().setFault("*", "/api/loginV5.htm", peer::Fault{peer::Fault::Kind::Status500});
    }
    auto l = password("x", "y");
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(toasts, c.toasts);
  }
  // Checked after all cases: no record file was written and no record became current.
  EXPECT_FALSE(fs::exists(LoginedUser::recordFile()));
  EXPECT_FALSE(LoginedUser::getLoginedUser());
}

TEST_F(LoginTaskTest, SmsCodeAndReportsAreSignedAndInOrder) {
  bool called = false;
  auto task = std::make_shared<LoginTask>();
  // An empty phone: the callback must stay uncalled even after the loop settles.
  task->getLoginVerifyCode("", [&](bool, std::optional<Json>) { called = true; });
  // Nobody logged in: the report sends nothing but still answers, once and at once, so that a
  // caller waiting on it (the background job's pending flag) goes on.
  int reports = 0;
  bool reportOk = true;
  std::optional<Json> reportReply = Json::object();
  task->doLoginLog([&](bool ok, std::optional<Json> reply) {
    ++reports;
    reportOk = ok;
    reportReply = std::move(reply);
  });
  // Counted before any loop turn, which shows the report answers synchronously when nobody is
  // logged in.
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(settle());
  EXPECT_FALSE(called);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(reportOk);
  EXPECT_FALSE(reportReply);
  EXPECT_EQ(http().requestCount("/api/logLogin.htm"), 0u);
  task->getLoginVerifyCode("13800000001", [&](bool ok, std::optional<Json>) { called = ok; });
  ASSERT_TRUE(runUntil([&] { return called; }));
  auto r = *http().lastRequest("/api/sendPhoneVerifyCode.htm");
  // The SMS-code request is signed and carries its data in the query; the body stays empty.
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_TRUE(r.rawBody.empty());

  loginWang();
  const struct {
    // With the 16-hour shift, 18:00 becomes "10:00" and 12:30 becomes "04:30" with a month-day
    // prefix.
    const char* utc;  // now, UTC; Beijing is 8 hours ahead and the text is shifted 8 more
    std::string time;
  } clocks[] = {{"2026-03-09T18:00:00Z", "10:00"}, {"2026-03-10T12:30:00Z", "03-11 04:30"}};
  for (const auto& c : clocks) {
    std::tm tm{};
    strptime(c.utc, "%Y-%m-%dT%H:%M:%SZ", &tm);
    // A manual clock makes the time parameter, and therefore securyKey, predictable.
    loop().useManualClock(platform::TimePoint(std::chrono::seconds(timegm(&tm))));
    bool done = false;
    task->doLoginLog([&](bool, std::optional<Json>) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    r = *http().lastRequest("/api/logLogin.htm");
    // securyKey is the MD5 hex of the account id followed by the time text. appVersion appears
    // twice, so the whole ordered list is compared rather than single params.
    EXPECT_EQ(r.query, (peer::Params{{"fromClient", "ios"},
                                     {"appPlatform", "ios"},
                                     {"appVersion", "3.1.2"},
                                     {"securyKey", peer::md5Hex(peer::kWangId + c.time)},
                                     {"time", c.time},
                                     {"deviceNumber", KeyUtils::setKeyChainValue()},
                                     {"platformType", "5"},
                                     {"appVersion", "3.1.2"},
                                     {"accountId", peer::kWangId}}));
  }
  // The logId from an accepted report is both current in memory and written to the record file.
  EXPECT_EQ(LoginedUser::getLoginedUser()->logId, "L2");
  EXPECT_NE(platform::readFile(LoginedUser::recordFile())->find("\"L2\""), std::string::npos);

  // A refused report keeps the log id.
  http().replyOnce("POST", "/api/logLogin.htm", Reply::success({{"logId", nullptr}}));
  bool done = false;
  task->doLoginLog([&](bool, std::optional<Json>) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(LoginedUser::getLoginedUser()->logId, "L2");

  // A null callback is fine because the logout report never calls it. The logId is the second
  // query param.
  task->doLoginOut(nullptr);
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/api/updateLoginLog.htm") == 1; }));
  r = *http().lastRequest("/api/updateLoginLog.htm");
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r.query[1], std::make_pair(std::string("logId"), std::string("L2")));
  // Without a logId the logout report sends nothing, so the count stays at one after a loop turn.
  LoginedUser::getLoginedUser()->logId.reset();
  task->doLoginOut(nullptr);
  loop().poll();
  EXPECT_EQ(http().requestCount("/api/updateLoginLog.htm"), 1u);
}

TEST_F(LoginTaskTest, RevalidationAppliesTheReplyAndChecksTheClassGroups) {
  auto task = std::make_shared<LoginTask>();
  // Preconditions: nothing is sent.
  task->doSyncLoginedUserInfo();
  for (auto change : std::vector<std::function<void(LoginedUser&)>>{
           [](LoginedUser& u) { u.autoLogin = "false"; },
           [](LoginedUser& u) { u.isVerifyCodeLogin = "true"; },
           [](LoginedUser& u) { u.userType = "2"; }}) {
    auto u = std::make_shared<LoginedUser>();
    u->accountId = peer::kWangId;
    u->autoLogin = "true";
    change(*u);
    // Set as current without saving, which is enough for doSyncLoginedUserInfo to read.
    LoginedUser::setLoginedUser(u);
    task->doSyncLoginedUserInfo();
  }
  loop().poll();
  EXPECT_EQ(http().requestCount("/api/validateUserInfo.htm"), 0u);

  loginWang();
  auto before = *LoginedUser::getLoginedUser();
  // The system group mark is set beforehand so that its removal can be seen.
  platform::Settings::standard().setString(CacheKeys::systemGroupKey(peer::kWangId), "1");
  int groupRefreshes = 0, unaudit = 0;
  Json unauditObject;
  auto t1 = platform::NotificationCenter::defaultCenter().addObserver(
      "refresh_group_list", [&](const auto&...) { ++groupRefreshes; });
  auto t2 = platform::NotificationCenter::defaultCenter().addObserver(
      "refresh_index_unaudit_count", [&](const auto& n) {
        ++unaudit;
        unauditObject = std::any_cast<Json>(n.object);
      });
  task->doSyncLoginedUserInfo();
  // Hooks appear only when apply saves the record, so a non-empty list marks the end of the
  // reply's handling.
  ASSERT_TRUE(runUntil([&] { return !hooks.empty(); }));
  auto r = *http().lastRequest("/api/validateUserInfo.htm");
  EXPECT_EQ(r.signature, peer::SignatureOutcome::Accepted);
  EXPECT_EQ(r.param("auth"), peer::md5Hex("13800000001wang1234"));
  auto after = *LoginedUser::getLoginedUser();
  EXPECT_EQ(after.regionId, "430102");
  EXPECT_EQ(after.loginUsername, before.loginUsername);
  EXPECT_EQ(after.score, before.score);
  // The peer answers classId "30101" while no class groups are stored, so the mark goes and one
  // group refresh is posted.
  EXPECT_EQ(groupRefreshes, 1);  // no class groups stored: "" differs from "30101"
  EXPECT_FALSE(platform::Settings::standard().string(CacheKeys::systemGroupKey(peer::kWangId)));
  EXPECT_EQ(unaudit, 1);
  EXPECT_EQ(unauditObject, (Json{{"unAuditCount", 0}}));
  // The normal save fires bind and perform 4; no unbind or disconnect.
  EXPECT_EQ(hooks, (std::vector<std::string>{"bind", "perform 4"}));

  // A reply that arrives after the account changed is dropped.
  hooks.clear();
  // The replacement answer would rename the user and turn it into a non-teacher, so applying it
  // would be visible.
  http().route("POST", "/api/validateUserInfo.htm", [](const peer::Request&) {
    return Reply::success({{"userInfo", Json{{"name", "别人"}, {"ownerType", "3"}}}});
  });
  task->doSyncLoginedUserInfo();
  // The logout happens before the reply is handled; once the loop settles, the name must be
  // unchanged and no hook may run.
  LoginedUser::logout();
  ASSERT_TRUE(runUntil([&] { return http().requestCount("/api/validateUserInfo.htm") == 2; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(LoginedUser::getLoginedUser()->name, "王芳");
  EXPECT_TRUE(hooks.empty());
}

TEST_F(LoginTaskTest, AChangedPasswordForcesANewLoginWithoutRebinding) {
  loginWang();
  http().route("POST", "/api/validateUserInfo.htm", [](const peer::Request&) {
    return Reply::success(
        {{"userInfo", Json{{"ownerType", "3"}, {"passwordChanged", "true"}, {"classId", ""}}}});
  });
  auto task = std::make_shared<LoginTask>();
  task->doSyncLoginedUserInfo();
  ASSERT_TRUE(runUntil([&] { return !hooks.empty(); }));
  // No "bind": the forced-out path unbinds instead and never goes through
  // setLoginedUserAndSaveToFile.
  EXPECT_EQ(hooks, (std::vector<std::string>{"navigator", "disconnect", "unbind", "perform 4"}));
  // Reads the record back from file. The emptied login password comes back as absent and its
  // keychain entry is gone.
  LoginedUser::forgetCurrent();
  auto u = LoginedUser::getLoginedUser();
  EXPECT_EQ(u->autoLogin, "false");
  EXPECT_FALSE(u->loginPassword);
  EXPECT_FALSE(platform::Keychain::shared().get("user.LoginPassword", peer::kWangId));

  // With no login password stored, a changed password forces nothing.
  u->autoLogin = "true";
  LoginedUser::setLoginedUser(u);
  hooks.clear();
  task->doSyncLoginedUserInfo();
  ASSERT_TRUE(runUntil([&] { return !hooks.empty(); }));
  EXPECT_EQ(hooks, (std::vector<std::string>{"bind", "perform 4"}));
  EXPECT_TRUE(LoginedUser::isLogined());
}

TEST_F(LoginTaskTest, RevalidationTakesOnlyTheTeacherFieldsItNames) {
  loginWang();
  auto stored = LoginedUser::getLoginedUser();
  // These values are saved first so that the revalidation can be shown to keep one of them and
  // overwrite the other.
  stored->isSchoolAdmin = "true";
  stored->isAllowSendTeacherSms = "false";
  LoginedUser::setLoginedUserAndSaveToFile(stored);
  hooks.clear();
  // A teacher's reply without "isSchoolAdmin": the right stays; the SMS right follows the reply.
  http().route("POST", "/api/validateUserInfo.htm", [](const peer::Request&) {
    return Reply::success({{"userInfo", Json{{"ownerType", "2"},
                                             {"classId", "30101"},
                                             {"isClassChargeTeacher", "0"},
                                             {"isAllowSendTeacherSms", "1"}}}});
  });
  std::make_shared<LoginTask>()->doSyncLoginedUserInfo();
  ASSERT_TRUE(runUntil([&] { return !hooks.empty(); }));
  LoginedUser::forgetCurrent();  // read back what reached the record file
  auto u = LoginedUser::getLoginedUser();
  EXPECT_EQ(u->isSchoolAdmin, "true");
  EXPECT_EQ(u->isAllowSendTeacherSms, "true");
  // "0" reads as false. Because the flag is false, no unaudit notification is expected from this
  // reply.
  EXPECT_EQ(u->isClassChargeTeacher, "false");
}

// Runs a report, a revalidation and an invite-code login, then scans every regular file in the
// sandbox except the keychain for the password, the auth hash and the invite code.
TEST_F(LoginTaskTest, NoSecretInTheLogOrAnyPlainFile) {
  loginWang();
  bool done = false;
  std::make_shared<LoginTask>()->doLoginLog([&](bool, std::optional<Json>) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  std::make_shared<LoginTask>()->doSyncLoginedUserInfo();
  ASSERT_TRUE(runUntil([&] { return !hooks.empty(); }));
  auto invite = loginBy([](LoginTask& t, auto cb) {
    t.doLoginByInviteCode("13900000004", peer::kDemoInviteCode, cb);
  });
  LoginedUser::setLoginedUserAndSaveToFile(invite.users.at(0));
  // The log capture is stopped before the files are scanned.
  logCapture->stop();

  const std::string secrets[] = {"wang1234", peer::md5Hex("13800000001wang1234"),
                                 peer::kDemoInviteCode};
  const fs::path keychain = platform::Keychain::shared().file();
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sandboxRoot())) {
    if (!entry.is_regular_file() || entry.path() == keychain) continue;
    ++files;
    const std::string bytes = platform::readFile(entry.path()).value_or("");
    for (const auto& s : secrets) EXPECT_EQ(bytes.find(s), std::string::npos) << entry.path();
  }
  // At least the log and the record file must have been scanned, so an empty sandbox cannot pass.
  EXPECT_GE(files, 2);  // the log and the record at least
}

}  // namespace
}  // namespace ql
