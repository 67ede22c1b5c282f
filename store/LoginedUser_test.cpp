/*
 * Tests the logged-in user record against a fixture that records push service calls, captures the
 * bind and perform hooks in order, and fixes the province code and eleven city names in the
 * config. The tests cover the file and keychain round trip, lazy loading with logout across a
 * simulated restart, the exact flag and role parsing, the push tags chosen from the region and
 * role, the hook order for normal and open users, failed writes and corrupt files, and whole-id
 * matching of charged classes. forgetCurrent stands for a process restart between a save and a
 * load.
 */
#include "store/LoginedUser.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "platform/keychain/Keychain.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/services/PushService.h"
#include "store/AppHooks.h"
#include "store/CurrentAccount.h"
#include "testing/Fixture.h"
#include "testing/LogCapture.h"

namespace ql {
namespace {

class LoginedUserTest : public test::Fixture {
 protected:
  // A recording push service replaces the shared one, so each test can count and inspect the tag
  // calls made.
  void SetUp() override {
    Fixture::SetUp();
    push = std::make_shared<platform::RecordingPushService>();
    platform::PushService::setShared(push);
    auto& hooks = AppHooks::shared();
    hooks.bindPushInfo = [this] { calls.push_back("bind"); };
    hooks.perform = [this](int job) { calls.push_back("perform " + std::to_string(job)); };
    platform::Config::shared().set("provinceCode", "43");
    platform::Config::shared().set(
        "cityNames", Json::array({"长沙", "株洲", "湘潭", "衡阳", "邵阳", "岳阳", "常德", "张家界",
                                  "益阳", "郴州", "湘西"}));
  }
  void TearDown() override {
    // A test's toast recorder holds its locals: it goes before the fixture runs the loop again.
    ToastHook::install(nullptr);
    Fixture::TearDown();
  }
  // Each property gets "<key name>-<index>", so every field is distinct, e.g. "Password-23",
  // "InviteCode-29", "Username-3".
  static std::shared_ptr<LoginedUser> full() {
    auto u = std::make_shared<LoginedUser>();
    int i = 0;
    for (const auto& key : LoginedUser::archiveKeys()) {
      (*u).*key.field = std::string(key.name) + "-" + std::to_string(i++);
    }
    // Overrides give a real account, an auto-login, a teacher role, a region in the second city
    // and a non-open user type.
    u->accountId = "acc1";
    u->autoLogin = "true";
    u->ownerType = "2";
    u->regionId = "430211";
    u->userType = "1";
    // A charged class that must not survive a reload, since the list is kept in memory only.
    u->chargeClass.push_back(Clazz{"g", "c", "n", "k"});
    return u;
  }
  static Json fileJson() { return Json::parse(*platform::readFile(LoginedUser::recordFile())); }

  std::shared_ptr<platform::RecordingPushService> push;
  std::vector<std::string> calls;
};

TEST_F(LoginedUserTest, RoundTripKeepsTextsAndMovesSecretsToTheKeychain) {
  auto u = full();
  LoginedUser::setLoginedUserAndSaveToFile(u);
  const Json file = fileJson();
  // All forty keys are written, secrets included as null.
  ASSERT_EQ(file.size(), 40u);
  size_t i = 0;
  for (const auto& item : file.items()) {
    const auto& key = LoginedUser::archiveKeys()[i++];
    EXPECT_EQ(item.key(), key.name);
    if (key.secret) {
      EXPECT_TRUE(item.value().is_null()) << key.name;
    }
  }
  const std::string bytes = *platform::readFile(LoginedUser::recordFile());
  // The secret values themselves must not appear anywhere in the raw file bytes.
  EXPECT_EQ(bytes.find("Password-23"), std::string::npos);
  EXPECT_EQ(bytes.find("InviteCode-29"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(LoginedUser::recordFile().c_str(), &st), 0);
  // The record file is readable and writable by the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  LoginedUser::forgetCurrent();  // a restart
  auto back = LoginedUser::getLoginedUser();
  ASSERT_TRUE(back);
  for (const auto& key : LoginedUser::archiveKeys()) EXPECT_EQ((*back).*key.field, (*u).*key.field);
  // Every property, secrets included via the keychain, comes back, while the charged class list
  // does not.
  EXPECT_TRUE(back->chargeClass.empty());

  // Absent values are null and come back absent; the secrets of another account stay hidden.
  auto sparse = std::make_shared<LoginedUser>();
  sparse->accountId = "acc2";
  // Saving a record of another account with empty secrets removes that account's items and leaves
  // acc1's untouched.
  LoginedUser::saveLoginedUserToFile(*sparse);
  const Json sparseFile = fileJson();
  for (const auto& item : sparseFile.items()) {
    if (item.key() != "AccountId") {
      EXPECT_TRUE(item.value().is_null());
    }
  }
  LoginedUser::forgetCurrent();
  back = LoginedUser::getLoginedUser();
  // The reload finds no password for acc2, so acc1's keychain items are never read into another
  // account's record.
  EXPECT_FALSE(back->password);
  EXPECT_FALSE(back->autoLogin);
}

TEST_F(LoginedUserTest, LoadsLazilyAndLogsOutAcrossARestart) {
  EXPECT_FALSE(LoginedUser::getLoginedUser());  // no file yet: tried again later
  LoginedUser::saveLoginedUserToFile(*full());
  // The file exists, but nothing has been loaded into memory yet, so the user is not logged in.
  EXPECT_FALSE(LoginedUser::isLogined());
  ASSERT_TRUE(LoginedUser::getLoginedUser());
  EXPECT_TRUE(LoginedUser::isLogined());
  // The installed hook reports the account of the lazily loaded record.
  EXPECT_EQ(CurrentAccount::loggedInAccountId(), "acc1");

  LoginedUser::logout();
  EXPECT_FALSE(LoginedUser::isLogined());
  LoginedUser::forgetCurrent();
  auto back = LoginedUser::getLoginedUser();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->autoLogin, "false");
  // The emptied passwords come back absent, as their keychain items were removed on save.
  EXPECT_EQ(back->loginPassword, std::nullopt);
  EXPECT_EQ(back->password, std::nullopt);
  EXPECT_EQ(back->inviteCode, "InviteCode-29");  // kept for the experience mode
  EXPECT_EQ(back->username, "Username-3");
  EXPECT_FALSE(LoginedUser::isLogined());
  // With `autoLogin` "false" the hook reports nobody logged in.
  EXPECT_EQ(CurrentAccount::loggedInAccountId(), std::nullopt);
}

TEST_F(LoginedUserTest, FlagAndRoleTestsAreExact) {
  const struct {
    std::optional<std::string> text;
    bool flag;
  } flags[] = {{"true", true}, {"TRUE", false}, {"True", false},
               {"1", false},   {"", false},     {std::nullopt, false}};
  // Only the exact text "true" sets a flag; case variants, "1", empty and absent do not.
  for (const auto& c : flags) {
    LoginedUser u;
    u.isSchoolAdmin = u.isZkUser = u.autoLogin = u.isClassChargeTeacher = c.text;
    EXPECT_EQ(u.isSchoolAdminBOOL(), c.flag);
    EXPECT_EQ(u.isZkUserBOOL(), c.flag);
    EXPECT_EQ(u.isAutoLogin(), c.flag);
    EXPECT_EQ(u.isClassChargeTeacherBOOL(), c.flag);
  }
  // "02" parses as 2, so it is a teacher; non-numeric or absent role texts match no role.
  const struct {
    std::optional<std::string> ownerType;
    bool student, teacher, parent;
  } roles[] = {{"1", true, false, false},  {"2", false, true, false},
               {"02", false, true, false}, {"3", false, false, true},
               {"x", false, false, false}, {std::nullopt, false, false, false}};
  for (const auto& c : roles) {
    LoginedUser u;
    u.ownerType = c.ownerType;
    EXPECT_EQ(u.isStudent(), c.student);
    EXPECT_EQ(u.isTeacher(), c.teacher);
    EXPECT_EQ(u.isParent(), c.parent);
  }
  std::vector<std::pair<std::string, ToastHook::Placement>> toasts;
  // The recorder keeps each toast's text and placement for the checks below.
  ToastHook::install(
      [&](const std::string& t, int, const ToastHook::Placement& p) { toasts.emplace_back(t, p); });
  LoginedUser exp;
  exp.isExpUser = "true";
  EXPECT_TRUE(exp.isExpUserBOOL());
  EXPECT_TRUE(exp.isExpUserBOOL());
  exp.isExpUser = "false";
  EXPECT_FALSE(exp.isExpUserBOOL());
  // Two yes answers give two toasts; the "false" answer gives none.
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].first, "该功能无操作权限");
  EXPECT_EQ(toasts[0].second.position, ToastHook::Position::Middle);
  EXPECT_EQ(toasts[0].second.offset, 50);
}

TEST_F(LoginedUserTest, PushTagsFollowTheRegionAndRole) {
  // The fixed delete list: the eleven configured city names followed by the three role tags.
  const std::vector<std::string> removed = {"长沙", "株洲",       "湘潭",       "衡阳",      "邵阳",
                                            "岳阳", "常德",       "张家界",     "益阳",      "郴州",
                                            "湘西", "ownerType2", "ownerType3", "ownerType1"};
  // Regions: "430211" gives city code 4302, "4323" the last code, while short, absent or unknown
  // regions fall back to the capital.
  const struct {
    std::optional<std::string> regionId;
    std::string city;
  } cases[] = {{"430211", "株洲"},
               {"4323", "湘西"},
               {"430", "长沙"},
               {std::nullopt, "长沙"},
               {"439901", "长沙"}};
  for (const auto& c : cases) {
    auto u = std::make_shared<LoginedUser>();
    u->regionId = c.regionId;
    u->ownerType = "3";
    const size_t before = push->calls().size();
    LoginedUser::setLoginedUser(u);
    auto made = push->calls();
    // Each setLoginedUser makes exactly one delete call and then one set call.
    ASSERT_EQ(made.size(), before + 2);
    EXPECT_EQ(made[before].operation, "delTags");
    EXPECT_EQ(made[before].tags, removed);
    EXPECT_EQ(made[before + 1].operation, "setTags");
    EXPECT_EQ(made[before + 1].tags, (std::vector<std::string>{c.city, "ownerType3"}));
  }
  test::LogCapture log;
  // The failing set call reports through its callback, which runs only once the loop is polled.
  push->failSetTags("kit error");
  LoginedUser::setPushTags();
  loop().poll();
  log.stop();
  EXPECT_NE(log.text().find("创建默认标签失败."), std::string::npos);
}

TEST_F(LoginedUserTest, SavingCallsTheHooksInOrderAndOpenUsersAreNotBound) {
  LoginedUser::setLoginedUserAndSaveToFile(full());
  // Binding comes before the hook job.
  EXPECT_EQ(calls, (std::vector<std::string>{"bind", "perform 4"}));
  EXPECT_EQ(push->calls().size(), 2u);

  calls.clear();
  auto open = full();
  open->userType = "2";
  LoginedUser::setLoginedUserAndSaveToFile(open);
  EXPECT_EQ(calls, (std::vector<std::string>{"perform 4"}));
  // An open user adds no push calls, so the count stays at the first save's two.
  EXPECT_EQ(push->calls().size(), 2u);
  EXPECT_EQ(fileJson()["userType"], "2");

  LoginedUser::setLoginedUserLogId("L9");
  EXPECT_EQ(fileJson()["LogId"], "L9");
}

TEST_F(LoginedUserTest, AFailedWriteKeepsThePreviousFileAndACorruptFileIsNoRecord) {
  LoginedUser::saveLoginedUserToFile(*full());
  const auto before = platform::readFile(LoginedUser::recordFile());
  // Writes beyond a few bytes fail (as a full disk would), whoever runs the test.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored so that a write past the file size limit fails with an error instead of
  // ending the process.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit drops: a lowered hard limit could not be raised again, and every
  // later test in this process would find its writes failing.
  rlimit limit{64, old.rlim_max};
  // A soft limit of 64 bytes is far below the record's size, so the write cannot finish.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  auto changed = full();
  changed->name = "新名字";
  // The save reports failure.
  EXPECT_FALSE(LoginedUser::saveLoginedUserToFile(*changed));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, SIG_DFL);
  // The atomic write left the previous file byte for byte.
  EXPECT_EQ(platform::readFile(LoginedUser::recordFile()), before);

  // Invalid JSON, a non-object and a non-string value each give no record.
  for (const char* corrupt : {"{not json", "[1,2]", R"({"AccountId": 5})"}) {
    platform::writeFileAtomically(LoginedUser::recordFile(), corrupt, 0600);
    LoginedUser::forgetCurrent();
    EXPECT_FALSE(LoginedUser::getLoginedUser()) << corrupt;
  }
  // No record loaded means nobody is logged in.
  EXPECT_FALSE(LoginedUser::isLogined());
}

TEST_F(LoginedUserTest, ChargeTeacherOfWholeClassIdsOnly) {
  LoginedUser u;
  EXPECT_FALSE(u.isChargeTeacherOf("12"));  // no list
  // Spaces around ids are trimmed; "312" and "1" are only parts of longer ids and must not match.
  u.chargeClassId = " 7 ,12,3120";
  for (const auto& [id, charge] : std::vector<std::pair<std::string, bool>>{
           {"7", true}, {"12", true}, {"3120", true}, {"312", false}, {"1", false}, {"", false}})
    EXPECT_EQ(u.isChargeTeacherOf(id), charge) << id;
}

}  // namespace
}  // namespace ql
