/*
 * Checks that every value kind round-trips, that hand-written lists read as expected, that
 * malformed text is refused, and that files are written with the requested mode.
 */
#include "platform/services/PropertyList.h"

#include <gtest/gtest.h>

#include "platform/Json.h"
#include "testing/Fixture.h"

namespace ql::platform {
namespace {

TEST(PropertyList, RoundTripsEveryKind) {
  const Json value = Json::parse(R"([
    {"s": "a<b>&\"c'", "zh": "中文 / 空格", "empty": "", "i": -12, "big": 9007199254740993,
     "r": 2.5, "t": true, "f": false, "nested": {"list": [1, "x", {}]}, "none": []}
  ])");
  // The value mixes markup characters that need escaping, non-ASCII text, empty strings and empty
  // containers, so escaping and nesting must survive both ways.
  const std::string xml = PropertyList::serialize(value);
  EXPECT_NE(xml.find("<integer>-12</integer>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<real>2.5</real>"), std::string::npos);
  // pugixml writes empty elements with a space before the slash.
  EXPECT_NE(xml.find("<true />"), std::string::npos);
  EXPECT_EQ(PropertyList::parse(xml), value);
  // Null cannot be stored: it becomes an empty string.
  EXPECT_EQ(PropertyList::parse(PropertyList::serialize(Json{{"n", nullptr}})), Json({{"n", ""}}));
}

TEST(PropertyList, ReadsHandWrittenListsAndRefusesBrokenOnes) {
  const std::string written = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>APP_KEY</key>
	<string>abc</string>
	<key>PRODUCTION_MODE</key>
	<false/>
	<key>when</key>
	<date>2016-03-01T01:05:07Z</date>
</dict>
</plist>)";
  // The date comes back as its text, and the self-closing <false/> reads as false.
  EXPECT_EQ(
      PropertyList::parse(written),
      Json({{"APP_KEY", "abc"}, {"PRODUCTION_MODE", false}, {"when", "2016-03-01T01:05:07Z"}}));

  for (const char* bad :
       {"", "not xml", "<plist></plist>", "<dict></dict>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>a</string></dict></plist>", "<plist><integer>12x</integer></plist>",
        "<plist><real>nan</real></plist>", "<plist><array/><array/></plist>",
        "<plist><blob/></plist>", "<plist><array><array>"}) {
    // Each is refused: empty or non-XML text, a missing or empty plist root, a key without a
    // value, a value without a key, bad numbers, two roots, an unknown element and unclosed
    // elements.
    EXPECT_EQ(PropertyList::parse(bad), std::nullopt) << bad;
  }
}

class PropertyListFile : public test::Fixture {};

TEST_F(PropertyListFile, WritesWithTheModeAndReadsBack) {
  const auto file = sandboxRoot() / "q.plist";
  ASSERT_TRUE(PropertyList::write(file, Json::array({"x"}), 0600));
  // Mode 0600 leaves only owner read and write.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(PropertyList::read(file), Json::array({"x"}));
  // A missing file reads as none, not as an empty value.
  EXPECT_EQ(PropertyList::read(sandboxRoot() / "missing.plist"), std::nullopt);
}

}  // namespace
}  // namespace ql::platform
