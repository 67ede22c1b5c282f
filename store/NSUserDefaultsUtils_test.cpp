// Settings texts, the cache and settings keys, and the chat list's class-group mark.
#include "store/NSUserDefaultsUtils.h"

#include <gtest/gtest.h>

#include "platform/settings/Settings.h"
#include "store/CacheKeys.h"
#include "store/SystemGroupMark.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class SettingsKeysTest : public test::Fixture {};

TEST_F(SettingsKeysTest, StringsSurviveReopeningAndBlankGivesDefault) {
  NSUserDefaultsUtils::putString(" a ", "k1");
  NSUserDefaultsUtils::putString("   ", "k2");
  // A fresh Settings on the same file shows that putString synchronized the value to disk and not
  // only to memory.
  platform::Settings reopened(platform::Settings::standard().file());
  // Surrounding spaces are kept as given; only an all-blank value falls back to the default.
  EXPECT_EQ(reopened.string("k1"), " a ");
  EXPECT_EQ(NSUserDefaultsUtils::getString("k1", "d"), " a ");
  EXPECT_EQ(NSUserDefaultsUtils::getString("k2", "d"), "d");
  EXPECT_EQ(NSUserDefaultsUtils::getString("missing", "d"), "d");
}

// Each key is a fixed prefix joined to an id, and this table pins the exact texts each helper
// builds.
TEST_F(SettingsKeysTest, KeyTable) {
  struct Case {
    std::string key;
    const char* expected;
  } cases[] = {
      {CacheKeys::make(CacheKeys::kAddress, "100"), "key.for.address_100"},
      {CacheKeys::make(CacheKeys::kContactInvite, "100"), "key.for.contact.invite_100"},
      {CacheKeys::make(CacheKeys::kTslyTab, "100"), "key.for.tsly.tab_100"},
      {CacheKeys::make(CacheKeys::kJtzyMessage, "100"), "key.for.jtzy.message_100"},
      {CacheKeys::photoCover("7"), "key.for.photo.cover_7"},
      {CacheKeys::bannerClick("42"), "banner_click__42"},
      {CacheKeys::inviteControl("2026-09-01", "42"), "key.for.invite.control@2026-09-01@42"},
      {CacheKeys::systemGroupKey("100"), "init.systemgroup.key100"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST_F(SettingsKeysTest, SystemGroupMark) {
  // An absent mark reads as "0" and counts as not set.
  EXPECT_EQ(SystemGroupMark::read("100"), "0");
  EXPECT_FALSE(SystemGroupMark::isSet("100"));
  SystemGroupMark::set("100");
  // set stores "1" under the system-group key for that id.
  EXPECT_EQ(platform::Settings::standard().string("init.systemgroup.key100"), "1");
  EXPECT_TRUE(SystemGroupMark::isSet("100"));
  EXPECT_FALSE(SystemGroupMark::isSet("101"));
  // A value of "true" written by other code also counts as set.
  NSUserDefaultsUtils::putString("true", CacheKeys::systemGroupKey("101"));
  EXPECT_TRUE(SystemGroupMark::isSet("101"));
  // remove deletes the key itself rather than writing "0", so contains is false afterwards.
  SystemGroupMark::remove("100");
  EXPECT_FALSE(platform::Settings::standard().contains("init.systemgroup.key100"));
  EXPECT_FALSE(SystemGroupMark::isSet("100"));
}

}  // namespace
}  // namespace ql
