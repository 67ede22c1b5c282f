/*
 * Tests the JSON settings store and the keychain against files under each test's sandbox root.
 * Values of every kind written by one instance are read back by a fresh one, damaged files read as
 * empty and are replaced by the next write, and the standard instance lives in the sandbox's
 * preferences folder. A writer process killed mid-stream must never leave a partial file.
 */
#include "platform/settings/Settings.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/keychain/Keychain.h"
#include "platform/sandbox/Sandbox.h"
#include "testing/Fixture.h"

namespace ql::platform {
namespace {

class SettingsTest : public test::Fixture {
 protected:
  std::filesystem::path file() { return sandboxRoot() / "prefs.json"; }
};

TEST_F(SettingsTest, EveryKindSurvivesAReopen) {
  // The loop's current time must round-trip exactly through the seconds stored as a double.
  auto when = loop().now();
  {
    Settings s(file());
    s.setString("init.systemgroup.key42", "群");
    s.setNumber("ratio", 29.9);
    s.setInteger("count", 7);
    s.setBool("flag", true);
    s.setDate("lastLogin", when);
    s.setJson("obj", Json{{"a", 1}, {"b", {1, 2}}});
    s.setString("gone", "x");
    s.remove("gone");
  }
  // A second instance sees only what the first wrote to disk, which works because every setter
  // writes through.
  Settings s(file());
  EXPECT_EQ(s.string("init.systemgroup.key42"), "群");
  EXPECT_EQ(s.number("ratio"), 29.9);
  EXPECT_EQ(s.integer("count"), 7);
  EXPECT_TRUE(s.boolValue("flag"));
  EXPECT_FALSE(s.boolValue("absent"));
  EXPECT_EQ(s.date("lastLogin"), when);
  EXPECT_EQ(s.json("obj"), (Json{{"a", 1}, {"b", {1, 2}}}));
  EXPECT_FALSE(s.contains("gone"));
}

TEST_F(SettingsTest, DamagedFileReadsAsEmptyAndIsReplacedOnWrite) {
  // Four damaged contents: an unterminated object, a valid array that is not an object, control
  // bytes followed by text, and an empty file.
  for (std::string bad : {"{\"a\": 1", "[1,2]", "\x01\x02garbage", ""}) {
    ASSERT_TRUE(writeFileAtomically(file(), bad));
    Settings s(file());
    EXPECT_FALSE(s.contains("a")) << bad;
    s.setString("a", "b");
    // A fresh instance shows that the write replaced the damaged content on disk.
    EXPECT_EQ(Settings(file()).string("a"), "b");
  }
}

TEST_F(SettingsTest, StandardSettingsLiveInTheSandbox) {
  Settings::standard().setBool("x", true);
  EXPECT_TRUE(std::filesystem::exists(Settings::standard().file()));
  EXPECT_EQ(Settings::standard().file().parent_path(), Sandbox::current().preferences());
}

// A writer killed at an arbitrary moment leaves the old file or the new one, never a torn one.
TEST_F(SettingsTest, KilledWriterNeverLeavesATornFile) {
  // Values of 200000 bytes make each write long enough for the kill to be likely to land during
  // one.
  const std::string a(200000, 'a'), b(200000, 'b');
  Settings(file()).setString("v", a);
  struct stat before {};
  ASSERT_EQ(::stat(file().c_str(), &before), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Settings s(file());
    // The child alternates b and a forever, starting with b, and only SIGKILL ends it.
    for (int i = 0;; ++i) s.setString("v", i % 2 ? a : b);
  }
  // Wait until the child has replaced the file a few times, then kill it mid-stream.
  int changes = 0;
  ino_t last = before.st_ino;
  while (changes < 5) {
    struct stat st {};
    // The loop counts changes of the path's inode, which the test takes as completed replacements,
    // and stops after five.
    if (::stat(file().c_str(), &st) == 0 && st.st_ino != last) {
      last = st.st_ino;
      ++changes;
    }
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  Settings s(file());
  auto v = s.string("v");
  ASSERT_TRUE(v.has_value());
  // Either full value passes; a torn file would read as damaged and leave v empty, which fails the
  // assertion above.
  EXPECT_TRUE(*v == a || *v == b);
}

TEST_F(SettingsTest, KeychainSurvivesReopenWithOwnerOnlyMode) {
  auto path = sandboxRoot() / "kc" / "keychain.json";
  {
    Keychain kc(path);
    ASSERT_TRUE(kc.set("svc", "acct", "s3cret"));
    ASSERT_TRUE(kc.set("svc", "other", "x"));
    ASSERT_TRUE(kc.remove("svc", "other"));
  }
  Keychain kc(path);
  EXPECT_EQ(kc.get("svc", "acct"), "s3cret");
  EXPECT_EQ(kc.get("svc", "other"), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Only permission bits are compared: owner read and write, with nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(kc.removeService("svc"));
  EXPECT_EQ(Keychain(path).get("svc", "acct"), std::nullopt);
}

}  // namespace
}  // namespace ql::platform
