/*
 * Checks the face table only through its public calls. It tests both conversions over tables of
 * inputs and their round trip, the thirty records against the name and markup lists, the flat
 * output of the capture helper, and that concurrent first calls get one instance. The instance has
 * only const calls, so the tests may share it and run in any order.
 */
#include "chat/FaceFactory.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/Json.h"

namespace ql {
namespace {

using Opt = std::optional<std::string>;

// Each case pairs an input with the expected output; none must stay none and the empty text must
// stay empty.
TEST(FaceFactoryTest, ConversionTable) {
  auto& faces = FaceFactory::sharedFaceFactory();
  struct Case {
    Opt in, out;
  };
  // Repeats, nested brackets, line breaks and other tags show that every match is replaced where
  // it stands and the rest is left alone; "[ok]" matches the case-insensitive pattern but is not
  // an exact name, so it stays.
  const std::vector<Case> toMarkup = {
      {"你好[微笑][微笑]", "你好<img src='12'><img src='12'>"},  // repeats
      {"[OK]", "<img src='27'>"},
      {"[ok]", "[ok]"},  // a match, but names compare exactly
      {"[[微笑]]", "[<img src='12'>]"},
      {"[a b]", "[a b]"},
      {"[]", "[]"},
      {"[不是表情][酷", "[不是表情][酷"},
      {"a\n[呲牙]<b>[咖啡]", "a\n<img src='00'><b><img src='29'>"},  // breaks, other brackets
      {"", ""},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : toMarkup)
    EXPECT_EQ(faces.replaceFaceName(c.in), c.out) << c.in.value_or("none");
  // Only the exact markup converts: the shown markups pad the index to two digits with single
  // quotes, so double quotes, upper case, "30", "1" and "012" all stay as written.
  const std::vector<Case> toNames = {
      {"<img src='07'>后面", "[酷]后面"},
      {"<img src='27'>x<img src='27'>", "[OK]x[OK]"},
      {"<img src=\"12\">", "<img src=\"12\">"},  // double quotes
      {"<IMG SRC='07'>", "<IMG SRC='07'>"},      // a match, but no exact markup
      {"<img src='30'>", "<img src='30'>"},
      {"<img src='1'>", "<img src='1'>"},
      {"<img src='012'>", "<img src='012'>"},
      {"a\n<b><img src='00'>", "a\n<b>[呲牙]"},
      {"", ""},
      {std::nullopt, std::nullopt},
  };
  // The round trip over the first table holds because none of its inputs already contains markup;
  // a typed "<img src='12'>" would come back as "[微笑]".
  for (const auto& c : toNames)
    EXPECT_EQ(faces.replaceFaceMsg(c.in), c.out) << c.in.value_or("none");
  // What the user typed comes back from the markup as typed.
  for (const auto& c : toMarkup)
    EXPECT_EQ(faces.replaceFaceMsg(faces.replaceFaceName(c.in)), c.in) << c.in.value_or("none");
}

// The picture is "bq" plus the unpadded index plus ".png", while the markup pads it: record 7 has
// "bq7.png" and "<img src='07'>".
TEST(FaceFactoryTest, RecordsInTableOrder) {
  auto& faces = FaceFactory::sharedFaceFactory();
  const Json& items = faces.getFaceIconList();
  ASSERT_EQ(items.size(), 30u);
  ASSERT_EQ(faces.data().size(), 30u);
  // Each record must have exactly four members, with the index-named one repeating the picture,
  // and data() must map each name to the markup at the same position.
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& r = items[i];
    const std::string icon = "bq" + std::to_string(i) + ".png";
    EXPECT_EQ(r.size(), 4u);
    EXPECT_EQ(r["faceName"], faces.faceNameList()[i]);
    EXPECT_EQ(r["faceMsg"], faces.faceMsgList()[i]);
    EXPECT_EQ(r["faceIcon"], icon);
    EXPECT_EQ(r[std::to_string(i)], icon);
    EXPECT_EQ(faces.data()[faces.faceNameList()[i]], faces.faceMsgList()[i]);
  }
  EXPECT_EQ(items[7]["faceMsg"], "<img src='07'>");
  EXPECT_EQ(items[7]["faceIcon"], "bq7.png");
  EXPECT_EQ(items[27]["faceName"], "[OK]");
  // Names are looked up exactly, brackets included.
  EXPECT_EQ(faces.getFaceMsgByName("[微笑]"), "<img src='12'>");
  EXPECT_EQ(faces.getFaceMsgByName("微笑"), std::nullopt);

  EXPECT_EQ(faces.getFaceFileFromFaceMsg("<img src='00'>"), "bq0.png");
  EXPECT_EQ(faces.getFaceFileFromFaceMsg("<img src='29'>"), "bq29.png");
  // Upper case, out of range, unrelated and empty texts all find no picture.
  for (const std::string none : {"<b>", "<img src='30'>", "<IMG SRC='07'>", ""})
    EXPECT_EQ(faces.getFaceFileFromFaceMsg(none), std::nullopt) << none;
}

// The output is flat: for "a1 B" with ([a-z])(\d)? the first match gives "a1", "a", "1", and the
// second, "B", matches through case-insensitivity and gives "" for its unused digit group.
TEST(FaceFactoryTest, CaptureComponentsListEveryGroupOfEveryMatch) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FaceFactory::arrayOfCaptureComponentsOfString("[微笑]x[微笑][OK]", "\\[\\w+\\]"),
            (V{"[微笑]", "[微笑]", "[OK]"}));
  EXPECT_EQ(FaceFactory::arrayOfCaptureComponentsOfString("a1 B", "([a-z])(\\d)?"),
            (V{"a1", "a", "1", "B", "B", ""}));
  EXPECT_EQ(FaceFactory::arrayOfCaptureComponentsOfString("", "\\[\\w+\\]"), V{});
}

// Eight threads race on the first call, and the set of addresses they saw must have exactly one
// member.
TEST(FaceFactoryTest, ConcurrentFirstCallsShareOneInstance) {
  std::vector<const FaceFactory*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &FaceFactory::sharedFaceFactory(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const FaceFactory*>(seen.begin(), seen.end()).size(), 1u);
}

}  // namespace
}  // namespace ql
