// App utilities: section letters and pinyin initials, link tests and builders, delayed work on
// the main loop, the network flag with its toast, and the notification wrappers.
#include "foundation/TavuAppUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "foundation/NetworkState.h"
#include "foundation/PinyinTable.h"
#include "foundation/ToastHook.h"
#include "platform/config/Config.h"
#include "platform/device/Device.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class TavuAppUtilsTest : public test::Fixture {
 protected:
  void TearDown() override {
    // A test's toast recorder holds its locals: it goes before the fixture runs the loop again.
    ToastHook::install(nullptr);
    test::Fixture::TearDown();
  }
};

// Two leading entries, a star and "#", followed by A to Z: 2 + 26 = 28.
TEST_F(TavuAppUtilsTest, LetterArray) {
  const auto& letters = TavuAppUtils::getLetterArray();
  ASSERT_EQ(letters.size(), 28u);
  EXPECT_EQ(letters[0], "✩");
  EXPECT_EQ(letters[1], "#");
  EXPECT_EQ(letters[2], "A");
  EXPECT_EQ(letters[27], "Z");
}

// Han characters map to their upper-case initial. ASCII letters are upper-cased, and other ASCII
// characters come back as they are ("7", "#", " "). Non-ASCII characters outside the Han table,
// and empty text, give "#". Absent text stays absent.
TEST_F(TavuAppUtilsTest, FirstLetters) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> letter;
  } cases[] = {
      // The table's first entries and common surnames.
      {"一", "Y"},   {"丁", "D"},   {"七", "Q"}, {"万", "W"}, {"三", "S"},
      {"上", "S"},   {"张三", "Z"}, {"王", "W"}, {"李", "L"}, {"赵", "Z"},
      {"刘", "L"},   {"陈", "C"},   {"杨", "Y"}, {"黄", "H"}, {"周", "Z"},
      {"吴", "W"},   {"龥", "Y"},  // U+9FA5, the last
      {"anna", "A"}, {"Bob", "B"},  {"7x", "7"}, {"#1", "#"}, {" a", " "},
      {"😀", "#"},    {"é", "#"},    {"、", "#"}, {"", "#"},   {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TavuAppUtils::getFirstLetter(c.text), c.letter) << c.text.value_or("<none>");
  }
}

// One entry per code point from U+4E00 to U+9FA5, that is 0x9FA5 - 0x4E00 + 1 = 20902. Each entry
// is a lower-case initial, never i, u or v, and at most 10 entries are "#".
TEST_F(TavuAppUtilsTest, PinyinTableShape) {
  std::string table(kPinyinInitials, kPinyinTableSize);
  EXPECT_EQ(table.size(), 20902u);
  EXPECT_EQ(table.find_first_of("iuv"), std::string::npos);
  EXPECT_EQ(table.find_first_not_of("abcdefghjklmnopqrstwxyz#"), std::string::npos);
  EXPECT_LE(std::count(table.begin(), table.end(), '#'), 10);
}

TEST_F(TavuAppUtilsTest, LinkTestsAndBuilders) {
  // The scheme is matched anywhere in the text, case-sensitively, and only with both slashes.
  EXPECT_TRUE(TavuAppUtils::hasHttpPrefix("see http://x.cn/a"));
  EXPECT_TRUE(TavuAppUtils::hasHttpPrefix("https://x.cn"));
  EXPECT_FALSE(TavuAppUtils::hasHttpPrefix("see HTTP://x.cn/a"));
  EXPECT_FALSE(TavuAppUtils::hasHttpPrefix("http:/x"));
  EXPECT_FALSE(TavuAppUtils::hasHttpPrefix(""));
  EXPECT_FALSE(TavuAppUtils::hasHttpPrefix(std::nullopt));

  // getApiUrl and getImageUrl prepend the configured hosts to relative paths. A path that starts
  // with "http", even "httpx", passes through unchanged. Image paths also gain "/image/tavu2".
  platform::Config::shared().set(platform::Config::kAppServer, "http://app.test");
  platform::Config::shared().set(platform::Config::kResourceHost, "http://res.test");
  EXPECT_EQ(TavuAppUtils::getApiUrl("/api/x.htm"), "http://app.test/api/x.htm");
  EXPECT_EQ(TavuAppUtils::getApiUrl("https://other/x"), "https://other/x");
  EXPECT_EQ(TavuAppUtils::getImageUrl("/a.jpg"), "http://res.test/image/tavu2/a.jpg");
  EXPECT_EQ(TavuAppUtils::getImageUrl("httpx"), "httpx");

  // Expected: 32 lower-case hex digits with no dashes. Index 12 holds the version digit of a
  // version-4 UUID.
  std::string id = TavuAppUtils::getUUID();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id[12], '4');

  EXPECT_FALSE(TavuAppUtils::isEmojiInputMode());
  // Emoji mode follows the device's keyboard language.
  platform::Device::current().keyboardLanguage = "emoji";
  EXPECT_TRUE(TavuAppUtils::isEmojiInputMode());
}

// A delay asked for on a worker thread is first handed to the main loop and then fires once,
// between 0.19 and 0.21 s later. It runs on the main thread and is not repeated.
TEST_F(TavuAppUtilsTest, DelayFromAWorkerRunsOnTheMainLoop) {
  std::atomic<int> runs{0};
  std::atomic<bool> onMain{false};
  std::thread worker([&] {
    TavuAppUtils::delay([&] {
      onMain = loop().isMainThread();
      ++runs;
    });
  });
  worker.join();
  loop().poll();  // the hand-over
  advance(0.19);
  EXPECT_EQ(runs, 0);
  advance(0.02);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(onMain);
  advance(10);
  EXPECT_EQ(runs, 1);
}

// Only hasConnected(true) warns; the plain call reports the state silently. The warning uses the
// long duration, 3.0 s.
TEST_F(TavuAppUtilsTest, HasConnectedWarnsOnceWhenOff) {
  std::vector<std::pair<std::string, double>> toasts;
  ToastHook::install([&](const std::string& text, int duration) {
    toasts.emplace_back(text, ToastHook::seconds(duration));
  });
  EXPECT_TRUE(TavuAppUtils::hasConnected(true));
  EXPECT_TRUE(toasts.empty());
  NetworkState::setNetworkEnabled(false);
  EXPECT_FALSE(TavuAppUtils::hasConnected());
  EXPECT_TRUE(toasts.empty());
  EXPECT_FALSE(TavuAppUtils::hasConnected(true));
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].first, "没有网络连接，请连接网络");
  EXPECT_EQ(toasts[0].second, 3.0);

  // From another thread the toast still appears on the main loop.
  std::thread([] { TavuAppUtils::hasConnected(true); }).join();
  // A warning asked for from another thread is queued, so the count stays at 1 until the main loop
  // is polled.
  EXPECT_EQ(toasts.size(), 1u);
  loop().poll();
  EXPECT_EQ(toasts.size(), 2u);
}

// Observers are keyed by owner and name. Removing (ownerA, "ping") leaves ownerA's "other"
// observer and ownerB's "ping" observer in place, so a reaches 2 through "other" and b reaches 2
// through the second "ping".
TEST_F(TavuAppUtilsTest, ObserverWrappers) {
  int a = 0, b = 0;
  int ownerA = 0, ownerB = 0;
  TavuAppUtils::addObserver(
      &ownerA, [&](const platform::Notification&) { ++a; }, "ping");
  TavuAppUtils::addObserver(
      &ownerA, [&](const platform::Notification&) { ++a; }, "other");
  TavuAppUtils::addObserver(
      &ownerB, [&](const platform::Notification&) { ++b; }, "ping");
  TavuAppUtils::postNotificationName("ping");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  TavuAppUtils::removeObserver(&ownerA, "ping");
  TavuAppUtils::postNotificationName("ping", std::string("obj"));
  TavuAppUtils::postNotificationName("other");
  EXPECT_EQ(a, 2);  // only "other" still reaches A
  EXPECT_EQ(b, 2);
  // The remaining observers are removed because their callbacks hold references to this test's
  // locals.
  TavuAppUtils::removeObserver(&ownerA, "other");
  TavuAppUtils::removeObserver(&ownerB, "ping");
}

}  // namespace
}  // namespace ql
