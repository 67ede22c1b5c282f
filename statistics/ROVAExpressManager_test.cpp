/*
 * Tests ROVAExpressManager's user-type mapping, the shipped configuration it reads, and the events
 * that reach the test collector. The fixture saves records to the file the triggers load from.
 * `sent` switches logging off, runs a trigger, and checks that the trigger switched logging back
 * on. It then waits for exactly one more upload and returns the first event of the last batch the
 * collector received.
 */
#include "statistics/ROVAExpressManager.h"

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "statistics/StatisticsTesting.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

class ROVAExpressManagerTest : public test::StatisticsPeerFixture {
 protected:
  void SetUp() override {
    StatisticsPeerFixture::SetUp();
    // "440000" differs from the code's fallback "430000" and from the record's city "430102", so a
    // province of "440000" in an event proves that configuration was read.
    platform::Config::shared().set(ROVAExpressManager::kProvinceKey, "440000");
  }
  // A record stored by an earlier run: the triggers find it in the file.
  void storeUser(const LoginedUser& user) {
    ASSERT_TRUE(LoginedUser::saveLoginedUserToFile(user));
    LoginedUser::forgetCurrent();
  }
  // Runs a trigger with the log switch off beforehand and returns the event the collector got.
  Json sent(void (*trigger)()) {
    const size_t before = collector().count();
    // Logging is switched off first so that the check after the trigger proves the trigger itself
    // turned it on.
    ROVAExpressService::logFlags(false);
    trigger();
    EXPECT_TRUE(ROVAExpressService::logFlag());
    // The count has to reach exactly before + 1; a second upload would make this wait fail.
    EXPECT_TRUE(runUntil([&] { return collector().count() == before + 1; }));
    EXPECT_TRUE(settle());
    return peer::Collector::batchOf(collector().received().back()).at(0);
  }
  static Json pick(const Json& event) {
    Json out = Json::object();
    for (const char* k : {"appId", "actionId", "userId", "userType", "province", "city"}) {
      // A missing key reads as "(none)", so an absent field can be told apart from an empty one.
      out[k] = event.value(k, "(none)");
    }
    return out;
  }
};

// A record with fixed ids and region "430102"; the flags are stored as the strings "true" and
// "false".
LoginedUser user(std::string ownerType, bool admin, bool autoLogin = true) {
  LoginedUser u;
  u.accountId = "a42";
  u.userId = "u42";
  u.ownerType = std::move(ownerType);
  u.regionId = "430102";
  u.autoLogin = autoLogin ? "true" : "false";
  u.isSchoolAdmin = admin ? "true" : "false";
  return u;
}

TEST_F(ROVAExpressManagerTest, UserTypes) {
  // Each case is owner type, admin flag and expected type.
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"2", false, "1"}, {"2", true, "6"}, {"3", true, "6"}, {"9", true, "6"},  {"3", false, "3"},
      {"1", false, "2"}, {"9", false, ""}, {"", false, ""},  {"02", false, ""},
  };
  for (auto [owner, admin, want] : cases) {
    EXPECT_EQ(ROVAExpressManager::getUserType(user(owner, admin)), want) << owner << admin;
  }
}

// This fixture is the plain one, so the province override in ROVAExpressManagerTest::SetUp does
// not apply and the shipped values are checked.
class ROVAExpressManagerConfig : public test::Fixture {};

TEST_F(ROVAExpressManagerConfig, ProvinceCodeAgreesWithTheUserRecordsCityTable) {
  auto& config = platform::Config::shared();
  EXPECT_EQ(config.string(ROVAExpressManager::kProvinceKey),
            config.string("provinceCode") + "0000");
  EXPECT_EQ(config.string(ROVAExpressManager::kProvinceKey).size(), 6u);
  EXPECT_EQ(config.string(ROVAExpressManager::kAppKeyKey), "pelmox");
}

TEST_F(ROVAExpressManagerTest, LaunchEvent) {
  const Json anonymous = {{"appId", "113"},  {"actionId", "113001"}, {"userId", "0"},
                          {"userType", "0"}, {"province", "440000"}, {"city", "0"}};
  EXPECT_EQ(pick(sent(&ROVAExpressManager::runROVAExpressService)), anonymous);
  // The start line comes first among the component's lines.
  EXPECT_EQ(log().componentLines().at(0), "ROVAExpressSDK SUCCESS:启动成功");

  // A stored record whose automatic login is off still gives the anonymous event.
  storeUser(user("3", false, /*autoLogin=*/false));
  EXPECT_EQ(pick(sent(&ROVAExpressManager::runROVAExpressService)), anonymous);

  storeUser(user("3", false));
  EXPECT_EQ(pick(sent(&ROVAExpressManager::runROVAExpressService)), Json({{"appId", "113"},
                                                                          {"actionId", "113001"},
                                                                          {"userId", "u42"},
                                                                          {"userType", "3"},
                                                                          {"province", "440000"},
                                                                          {"city", "430102"}}));
}

TEST_F(ROVAExpressManagerTest, LoggedInEvent) {
  ROVAExpressManager::runROVAExpressServiceLogined();  // no user: nothing
  // One poll lets any work that was posted run before the checks.
  loop().poll();
  EXPECT_FALSE(ROVAEEventQueue::uploading());
  EXPECT_EQ(collector().count(), 0u);

  storeUser(user("2", false));
  EXPECT_EQ(pick(sent(&ROVAExpressManager::runROVAExpressServiceLogined)),
            Json({{"appId", "108"},
                  {"actionId", "108004"},
                  {"userId", "u42"},
                  {"userType", "1"},
                  {"province", "440000"},
                  {"city", "430102"}}));

  // A record without an id or a region: the component sends "0" and "".
  LoginedUser bare = user("1", false);
  bare.userId.reset();
  bare.regionId.reset();
  storeUser(bare);
  const Json event = sent(&ROVAExpressManager::runROVAExpressServiceLogined);
  EXPECT_EQ(event["userId"], "0");
  EXPECT_EQ(event["city"], "");
  // Owner "1" without the admin flag maps to "2".
  EXPECT_EQ(event["userType"], "2");
}

}  // namespace
}  // namespace ql
